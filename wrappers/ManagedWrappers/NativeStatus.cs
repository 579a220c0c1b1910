using System;
using System.Diagnostics.CodeAnalysis;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ManagedWrappers;

/// <summary>The one place where a native status becomes a .NET exception.</summary>
internal static class NativeStatus
{
    // The values of velora_status in velora_capi.h.
    internal const int Ok = 0;
    internal const int OutOfMemory = 1;
    internal const int Length = 2;
    internal const int InvalidArgument = 3;
    internal const int Usage = 4;
    internal const int BadFunctionCall = 5;
    internal const int Other = 6;

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    internal static void Ensure(int status)
    {
        if (status != Ok)
        {
            Throw(status);
        }
    }

    /// <summary>The exception for a failed status, carrying the native message unchanged.</summary>
    internal static Exception ToException(int status, string message) => status switch
    {
        OutOfMemory => new OutOfMemoryException(message),
        Length => new ArgumentOutOfRangeException(null, message),
        InvalidArgument => new ArgumentException(message),
        Usage => new InvalidOperationException(message),
        _ => new VeloraException(message),
    };

    // Kept out of line so that the success path of every call stays a compare and a branch.
    [DoesNotReturn]
    [MethodImpl(MethodImplOptions.NoInlining)]
    private static void Throw(int status)
    {
        // The native message is thread-local and the failing call ran on this thread.
        string message = Marshal.PtrToStringUTF8(NativeMethods.velora_last_error_message()) ?? string.Empty;
        throw ToException(status, message);
    }
}
