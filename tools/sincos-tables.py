import mpmath
from mpmath import mp, mpf
mp.prec = 2400
import os
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
pi = mp.pi
def words(f, n):
    W=[]
    for j in range(n):
        f *= 2**32
        w = int(mpmath.floor(f)); W.append(w); f -= w
    return W
def rnd(x, bits):
    if x == 0: return mpf(0)
    e = int(mpmath.floor(mpmath.log(abs(x),2)))
    s = mpf(2)**(e-bits+1)
    return mpmath.nint(x/s)*s
def h(x):
    s = float(x).hex()
    return s
def fmtwords(W):
    lines=[]
    for i in range(0,len(W),6):
        lines.append("    " + ", ".join("0x%08x"%w for w in W[i:i+6]) + ",")
    return "\n".join(lines)
W = words(2/pi, 56)
P = words(pi/4, 12)
cols = {k:[] for k in ("sinHi","sinLo","cosHi","cosLo")}
for i in range(-403,404):
    a = mpf(i)/512
    s = mpmath.sin(a); c = mpmath.cos(a)
    sh = rnd(s,53); sl = rnd(s-sh,53); ch = rnd(c,53); cl = rnd(c-ch,53)
    cols["sinHi"].append(h(sh)); cols["sinLo"].append(h(sl)); cols["cosHi"].append(h(ch)); cols["cosLo"].append(h(cl))
out = ['#include "math/SinCosTable.h"', '',
 '// Generated with 2400-bit arithmetic (mpmath): each value is the double nearest the true one, each',
 '// low part the double nearest the remainder, so every pair is within 2^-106 relative of the truth.',
 'namespace Math::SinCosTable {', '', 'const Entries entries = {']
for k in ("sinHi","sinLo","cosHi","cosLo"):
    out.append("    {  // %s" % k)
    vals = cols[k]
    for i in range(0,len(vals),3):
        out.append("        " + ", ".join(vals[i:i+3]) + ",")
    out.append("    },")
out += ['};', '', '}  // namespace Math::SinCosTable', '']
open(root + '/math/SinCosTable.cpp','w').write("\n".join(out))
out = ['#include "math/PiBits.h"', '',
 '// Generated with 2400-bit arithmetic (mpmath), truncated (not rounded) to whole 32-bit words.',
 'namespace Math::PiBits {', '',
 'const std::uint32_t twoOverPi[twoOverPiWords] = {', fmtwords(W), '};', '',
 'const std::uint32_t piOverFour[piOverFourWords] = {', fmtwords(P), '};', '',
 '}  // namespace Math::PiBits', '']
open(root + '/math/PiBits.cpp','w').write("\n".join(out))

# The first tier's rows: sin a and cos a each as a head of 26 significant bits (truncated, as the
# kernel truncates z) and the double nearest the rest.
def head26(x):
    if x == 0: return mpf(0)
    e = int(mpmath.floor(mpmath.log(abs(x),2)))
    s = mpf(2)**(e-25)
    return mpmath.sign(x)*mpmath.floor(abs(x)/s)*s
rows = []
for i in range(-403,404):
    a = mpf(i)/512
    vals = []
    for v in (mpmath.sin(a), mpmath.cos(a)):
        hd = head26(v); vals += [h(hd), h(rnd(v-hd,53))]
    rows.append("    {%s}," % ", ".join(vals))
out = ['#include "math/SinCosRows.h"', '',
 '// Generated with 2400-bit arithmetic (mpmath) by tools/sincos-tables.py: each head is the value',
 '// truncated to 26 significant bits, each tail the double nearest the rest (within 2^-78 relative).',
 'namespace Math::SinCosRows {', '', 'alignas(32) const Row rows[SinCosTable::count] = {'] + rows + ['};', '', '}  // namespace Math::SinCosRows', '']
open(root + '/math/SinCosRows.cpp','w').write("\n".join(out))
