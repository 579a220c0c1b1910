using System;
using System.Diagnostics.CodeAnalysis;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ManagedWrappers;

/// <summary>The one place where a native status becomes a .NET exception.</summary>
internal static class NativeStatus
{
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    internal static void Ensure(NativeStatusCode status)
    {
        if (status != NativeStatusCode.Ok)
        {
            Throw(status);
        }
    }

    /// <summary>The exception for a failed status, carrying the native message unchanged.</summary>
    internal static Exception ToException(NativeStatusCode status, string message) => status switch
    {
        NativeStatusCode.OutOfMemory => new OutOfMemoryException(message),
        NativeStatusCode.Length => new ArgumentOutOfRangeException(null, message),
        NativeStatusCode.InvalidArgument => new ArgumentException(message),
        NativeStatusCode.Usage => new InvalidOperationException(message),
        _ => new VeloraException(message),
    };

    // Kept out of line so that the success path of every call stays a compare and a branch.
    [DoesNotReturn]
    [MethodImpl(MethodImplOptions.NoInlining)]
    private static void Throw(NativeStatusCode status)
    {
        // The native message is the calling thread's, and the failing call ran on this thread.
        string message = Marshal.PtrToStringUTF8(NativeMethods.velora_last_error_message()) ?? string.Empty;
        throw ToException(status, message);
    }
}
