export const COLORS = {
  electric: "#d62728", magnetic: "#1f77b4", derivative: "#e08a00", flux: "#2ca02c", surface: "#333",
  plane: "#8c564b", pattern: "#7b3fa0", dipole: "#111", axis: "#333", tick: "#555", grid: "#d9d9d9", ring: "#888",
  fieldLine: "#1b1b1b", marker: "#0b2a5b", warning: "#b00020",
  // round the arrows drawn over the map: dark, apart from every colour of the map, pale or deep
  edge: "#111",
};
