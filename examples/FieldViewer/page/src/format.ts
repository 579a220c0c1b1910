// Numbers as the page writes them.

// A field the frame leaves out (one of another model) reads as a dash.
export function fmt(x: number | undefined): string {
  if (x === undefined) return "–";
  if (!Number.isFinite(x)) return String(x);
  if (x === 0) return "0";
  const a = Math.abs(x);
  if (a >= 1e5 || a < 1e-3) return x.toExponential(3).replace(/\.?0+e/, "e");
  return String(Number(x.toPrecision(4)));
}

// Two significant figures, for the numbers of a colour bar.
export function fmt2(x: number): string {
  if (!Number.isFinite(x) || x === 0) return fmt(x);
  const a = Math.abs(x);
  if (a >= 1e4 || a < 1e-2) return x.toExponential(1).replace(/\.0e/, "e");
  return String(Number(x.toPrecision(2)));
}

export function trim(x: number): string {
  return String(Number(x.toPrecision(7)));
}
