using System;

namespace ManagedWrappers;

/// <summary>
/// Native lists as .NET sees them: a view of a list given as pointer and length, and the check
/// that a list about to be computed could become a .NET array at all.
/// </summary>
internal static class NativeList
{
    internal static unsafe ReadOnlySpan<T> View<T>(IntPtr data, nuint length)
        where T : unmanaged
    {
        // Such a list could not become a .NET array anyway; say so before any array is made.
        if (length > (nuint)Array.MaxLength)
        {
            throw new OutOfMemoryException($"A native list of {length} elements is longer than any .NET array can be.");
        }
        return new ReadOnlySpan<T>((void*)data, (int)length);
    }

    /// <summary>
    /// Refuses, before any native work, a call whose list of <paramref name="entries"/> could not
    /// be returned as a .NET array; the message names the call and what the list is.
    /// </summary>
    /// <exception cref="OutOfMemoryException">More entries than <see cref="Array.MaxLength"/>.</exception>
    internal static void EnsureArrayCanHold(ulong entries, string operation, string list)
    {
        if (entries > (ulong)Array.MaxLength)
        {
            throw new OutOfMemoryException(
                $"{operation}: {list} would hold {entries} entries, more than a .NET array can ({Array.MaxLength}).");
        }
    }
}
