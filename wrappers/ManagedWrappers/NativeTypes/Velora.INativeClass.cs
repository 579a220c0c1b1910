using System;

namespace Velora;

/// <summary>
/// A native class of the library, as <see cref="ManagedWrapperBase{T}"/> owns it: the type knows
/// how its native object is released. Only the library's own marker types can implement it, since
/// its one member is internal.
/// </summary>
public interface INativeClass
{
    /// <summary>Releases a native object of this class; never called with a null pointer.</summary>
    internal static abstract void Release(IntPtr instance);
}
