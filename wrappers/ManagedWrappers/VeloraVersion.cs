using System;
using System.Runtime.InteropServices;

namespace ManagedWrappers;

/// <summary>
/// The versions of this assembly and of the native library it loaded, which a package carries
/// together: the two agree unless a library from another build was put beside the assembly.
/// </summary>
public static class VeloraVersion
{
    /// <summary>The version of the C interface (VELORA_ABI_VERSION) that this assembly calls.</summary>
    public const int Abi = 2;

    /// <summary>This assembly's version, major.minor.patch.</summary>
    public static Version Managed { get; } = ThreePart(typeof(VeloraVersion).Assembly.GetName().Version);

    /// <summary>The loaded native library's version, major.minor.patch.</summary>
    public static Version Native
    {
        get
        {
            NativeVersion v = NativeMethods.velora_version();
            return new Version((int)v.Major, (int)v.Minor, (int)v.Patch);
        }
    }

    /// <summary>The loaded native library's version as it states it, e.g. "0.1.0".</summary>
    public static string NativeText => Marshal.PtrToStringUTF8(NativeMethods.velora_version().Text) ?? "";

    /// <summary>The version of the C interface that the loaded native library implements.</summary>
    public static int NativeAbi => (int)NativeMethods.velora_version().Abi;

    /// <summary>Whether the loaded native library is the one this assembly was built with.</summary>
    public static bool NativeMatches => Native == Managed && NativeAbi == Abi;

    private static Version ThreePart(Version? v) =>
        v is null ? new Version(0, 0, 0) : new Version(v.Major, v.Minor, Math.Max(v.Build, 0));
}
