using System.Runtime.InteropServices;

namespace ManagedWrappers;

/// <summary>The native three-component vector, laid out as the C interface's velora_vec3.</summary>
[StructLayout(LayoutKind.Sequential)]
internal readonly struct Vec3(double x, double y, double z)
{
    public readonly double X = x;
    public readonly double Y = y;
    public readonly double Z = z;
}
