using System.Runtime.InteropServices;

namespace ManagedWrappers;

/// <summary>A position (x, y, z) in space, laid out as the C interface's velora_vec3.</summary>
[StructLayout(LayoutKind.Sequential)]
public readonly record struct Position(double X, double Y, double Z);
