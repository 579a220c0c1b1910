using System;
using System.Runtime.InteropServices;

namespace ManagedWrappers;

/// <summary>velora_version_info: the loaded native library's version and interface version.</summary>
[StructLayout(LayoutKind.Sequential)]
internal readonly struct NativeVersion
{
    internal readonly uint Major;
    internal readonly uint Minor;
    internal readonly uint Patch;
    internal readonly uint Abi;
    internal readonly IntPtr Text;
}
