using System.Runtime.InteropServices;

namespace ManagedWrappers;

/// <summary>The native two-component vector, laid out as the C interface's velora_vec2.</summary>
[StructLayout(LayoutKind.Sequential)]
internal readonly struct Vec2(double x, double y)
{
    public readonly double X = x;
    public readonly double Y = y;
}
