using System;

namespace ManagedWrappers;

/// <summary>Views a native list, given as pointer and length, as a span without copying it.</summary>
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
}
