using System;
using System.Drawing;
using Xunit;

namespace ManagedWrappers.Tests;

/// <summary>
/// Counts whose results cannot be held: by a .NET array (refused by the wrapper before any native
/// work) or by the machine (refused by the native library). Each call runs under a lowered
/// address-space limit, so that a call that did start the work would fail at once instead of
/// filling the machine's memory.
/// </summary>
[Collection(AddressSpaceLimitCollection.Name)]
public class MemoryRefusalTests
{
    // The largest counts whose lists still fit a .NET array: 4·(n + 1) XZ entries, two rings of
    // xyPlanePoints entries.
    private const uint LongestLine = 536_870_896;
    private const uint MostCopies = 1_073_741_795;

    private static long Live => NativeMethods.velora_live_object_count();

    public static TheoryData<uint> PlotCountsBeyondArrays => new() { (uint)Array.MaxLength + 1, uint.MaxValue };

    [Theory]
    [MemberData(nameof(PlotCountsBeyondArrays))]
    public void PlotBeyondAnArrayIsRefusedBeforeTheNativeCurve(uint points)
    {
        if (!AddressSpaceLimit.IsAvailable) return;
        using var api = new VeloraAPI();
        long before = Live;

        Exception? e = AddressSpaceLimit.ExceptionOf(() => api.PlotIntensity(points));

        var refusal = Assert.IsType<OutOfMemoryException>(e);
        Assert.StartsWith("PlotIntensity: ", refusal.Message);
        Assert.Contains(points.ToString(), refusal.Message);
        Assert.Equal(before, Live);
    }

    public static TheoryData<uint, uint, string> FrameCountsBeyondArrays => new()
    {
        { LongestLine + 1, 0, "XZ list" },
        { 0, MostCopies + 1, "XY list" },
        { uint.MaxValue, uint.MaxValue, "XZ list" },
    };

    [Theory]
    [MemberData(nameof(FrameCountsBeyondArrays))]
    public void FrameBeyondAnArrayIsRefusedAndTheLastFrameKept(uint xzPlanePoints, uint xyPlanePoints, string list)
    {
        if (!AddressSpaceLimit.IsAvailable) return;
        using var api = new VeloraAPI();
        WorkedFrame.Run(api);
        PointF[] origins = api.XZPlaneGetAmplitudesOriginPoints();
        PointF[] rings = api.XYPlaneGetAmplitudesOriginPoints();

        Exception? e = AddressSpaceLimit.ExceptionOf(() => api.CalculateFieldAmplitudes(xzPlanePoints, xyPlanePoints));

        var refusal = Assert.IsType<OutOfMemoryException>(e);
        Assert.StartsWith("CalculateFieldAmplitudes: ", refusal.Message);
        Assert.Contains(list, refusal.Message);
        Assert.Equal(origins, api.XZPlaneGetAmplitudesOriginPoints());
        Assert.Equal(rings, api.XYPlaneGetAmplitudesOriginPoints());
    }

    // An array could hold the curve, but the capped address space cannot: the native allocation
    // fails, and the native message arrives unchanged.
    [Fact]
    public void PlotBeyondTheMemoryFailsNativelyWithItsMessage()
    {
        if (!AddressSpaceLimit.IsAvailable) return;
        using var api = new VeloraAPI();
        long before = Live;

        Exception? e = AddressSpaceLimit.ExceptionOf(() => api.PlotIntensity((uint)Array.MaxLength));

        var failure = Assert.IsType<OutOfMemoryException>(e);
        Assert.NotEmpty(failure.Message);
        Assert.Equal(Native.LastErrorMessage(), failure.Message);
        Assert.Equal(before, Live);
    }

    // Lists that .NET arrays could hold, of 86 GB together, beyond this machine: the native library
    // refuses the frame before allocating anything, names the call in its message, and keeps the
    // last frame. The runtime reserves hundreds of GiB of address space at start-up, so the lowered
    // limit stays above the request and the refusal comes from the machine's physical memory: on a
    // machine with more than that, the test has nothing to show and returns.
    [Fact]
    public void FrameBeyondTheMemoryIsRefusedNativelyAndTheLastFrameKept()
    {
        if (!AddressSpaceLimit.IsAvailable) return;
        const long frameBytes = 4L * (LongestLine + 1) * (16 + 8 + 16);
        if (GC.GetGCMemoryInfo().TotalAvailableMemoryBytes >= frameBytes) return;
        using var api = new VeloraAPI();
        WorkedFrame.Run(api);
        PointF[] origins = api.XZPlaneGetAmplitudesOriginPoints();
        float[] magnetic = api.XZPlaneGetMagneticAmplitudes(out float maximum);
        PointF[] rings = api.XYPlaneGetMagneticAmplitudes();

        Exception? e = AddressSpaceLimit.ExceptionOf(() => api.CalculateFieldAmplitudes(LongestLine, 0));

        var refusal = Assert.IsType<OutOfMemoryException>(e);
        Assert.Contains("calculateFieldAmplitudes", refusal.Message);
        Assert.Equal(Native.LastErrorMessage(), refusal.Message);
        Assert.Equal(origins, api.XZPlaneGetAmplitudesOriginPoints());
        Assert.Equal(magnetic, api.XZPlaneGetMagneticAmplitudes(out float maximumAfter));
        Assert.Equal(maximum, maximumAfter);
        Assert.Equal(rings, api.XYPlaneGetMagneticAmplitudes());
    }
}
