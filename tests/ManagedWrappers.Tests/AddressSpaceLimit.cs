using System;
using System.IO;
using System.Linq;
using System.Runtime.InteropServices;
using Xunit;

namespace ManagedWrappers.Tests;

/// <summary>
/// Runs one call with the process's address space capped a little above what it maps already
/// (Linux's RLIMIT_AS), so that a call asking for more memory than that fails at once whatever
/// the size of the machine, and nothing can be filled until the kernel kills the process.
/// </summary>
internal static partial class AddressSpaceLimit
{
    // Room for the call's own small allocations and the exception on its way out.
    private const ulong Headroom = 256UL << 20;
    private const int RlimitAs = 9;

    [StructLayout(LayoutKind.Sequential)]
    private struct RLimit
    {
        public ulong Current;
        public ulong Maximum;
    }

    [LibraryImport("libc.so.6", SetLastError = true)]
    private static partial int getrlimit(int resource, out RLimit limit);

    [LibraryImport("libc.so.6", SetLastError = true)]
    private static partial int setrlimit(int resource, in RLimit limit);

    public static bool IsAvailable => OperatingSystem.IsLinux();

    /// <summary>The exception <paramref name="call"/> throws under the cap, or null; the limit is restored after it.</summary>
    public static Exception? ExceptionOf(Action call)
    {
        Assert.Equal(0, getrlimit(RlimitAs, out RLimit saved));
        ulong capped = Math.Min(saved.Current, MappedBytes() + Headroom);
        Assert.Equal(0, setrlimit(RlimitAs, new RLimit { Current = capped, Maximum = saved.Maximum }));
        try
        {
            return Record.Exception(call);
        }
        finally
        {
            if (setrlimit(RlimitAs, saved) != 0)
            {
                throw new InvalidOperationException($"could not restore the address-space limit (errno {Marshal.GetLastPInvokeError()})");
            }
        }
    }

    // VmSize of /proc/self/status, in bytes.
    private static ulong MappedBytes()
    {
        string line = File.ReadLines("/proc/self/status").First(l => l.StartsWith("VmSize:", StringComparison.Ordinal));
        return ulong.Parse(line["VmSize:".Length..].Trim().Split(' ')[0]) * 1024;
    }
}

/// <summary>
/// Tests that lower the process's address-space limit. They run alone, after every parallel test,
/// so that no other test's allocations meet the lowered limit.
/// </summary>
[CollectionDefinition(Name, DisableParallelization = true)]
public class AddressSpaceLimitCollection
{
    public const string Name = "Address-space limit";
}
