using System.Runtime.InteropServices;

namespace FieldViewer.Tests;

/// <summary>The native library's count of its live objects, read through its C interface.</summary>
internal static partial class NativeObjects
{
    [LibraryImport("velora_native", EntryPoint = "velora_live_object_count")]
    private static partial long LiveObjectCount();

    public static long Live => LiveObjectCount();

    /// <summary>Waits until the count is back at <paramref name="expected"/>: a session's wrappers
    /// are disposed on the server's side of the socket, a moment after the client has closed it.</summary>
    public static long WaitFor(long expected, Func<bool>? alsoDone = null)
    {
        var deadline = DateTime.UtcNow + TimeSpan.FromSeconds(20);
        while (DateTime.UtcNow < deadline)
        {
            if (Live == expected && (alsoDone?.Invoke() ?? true))
            {
                break;
            }
            Thread.Sleep(20);
        }
        return Live;
    }
}
