using System.Runtime.InteropServices;

namespace FieldViews;

/// <summary>Swaps two folders in one step where the system can: Linux's renameat2 with
/// RENAME_EXCHANGE, so that at every moment each name holds one whole folder.</summary>
internal static partial class DirectoryExchange
{
    private const int AtCurrentFolder = -100;   // AT_FDCWD
    private const uint RenameExchange = 2;      // RENAME_EXCHANGE
    private const int NotSupportedHere = 22;    // EINVAL: a file system without exchange
    private const int NoSuchCall = 38;          // ENOSYS: a kernel without renameat2
    private const int NotSupported = 95;        // EOPNOTSUPP

    /// <summary>Whether the exchange can be tried at all (Linux, unless a test asks for the other way).</summary>
    public static bool Available(bool disabled) => OperatingSystem.IsLinux() && !disabled;

    /// <summary>Exchanges <paramref name="a"/> and <paramref name="b"/>. False when this file
    /// system or kernel cannot exchange (nothing changed); throws IOException for any other failure.</summary>
    public static bool TryExchange(string a, string b)
    {
        if (renameat2(AtCurrentFolder, a, AtCurrentFolder, b, RenameExchange) == 0)
        {
            return true;
        }
        var errno = Marshal.GetLastPInvokeError();
        if (errno is NotSupportedHere or NoSuchCall or NotSupported)
        {
            return false;
        }
        throw new IOException($"{Marshal.GetPInvokeErrorMessage(errno)} (errno {errno})");
    }

    [LibraryImport("libc", SetLastError = true, StringMarshalling = StringMarshalling.Utf8)]
    private static partial int renameat2(int oldFolder, string oldPath, int newFolder, string newPath, uint flags);
}
