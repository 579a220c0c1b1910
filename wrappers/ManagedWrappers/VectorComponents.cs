using System;

namespace ManagedWrappers;

/// <summary>
/// Which components of a vector in space a batch writes for each point, side by side in the
/// order x, y, z. <see cref="All"/> writes every component of the result (the one value of a
/// scalar).
/// </summary>
[Flags]
public enum VectorComponents : uint
{
    /// <summary>Every component of the result.</summary>
    All = 0,
    /// <summary>The x component.</summary>
    X = 1,
    /// <summary>The y component: across the XZ plane.</summary>
    Y = 2,
    /// <summary>The z component.</summary>
    Z = 4,
    /// <summary>(x, y): what a drawing of an XY plane shows.</summary>
    XY = X | Y,
    /// <summary>(x, z): what a drawing of the XZ plane shows.</summary>
    XZ = X | Z,
}
