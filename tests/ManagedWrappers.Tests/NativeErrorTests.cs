using System;
using System.Collections.Generic;
using System.IO;
using Xunit;

namespace ManagedWrappers.Tests;

public class NativeErrorTests
{
    private static readonly Dictionary<string, Action<VeloraAPI>> NeedWaveData = new()
    {
        ["GetCurrentDipoleMoment"] = a => a.GetCurrentDipoleMoment(0),
        ["GetTime"] = a => a.GetTime(3, 4),
        ["XZPlaneGetElectricAmplitude"] = a => a.XZPlaneGetElectricAmplitude(3, 0, 4),
        ["XZPlaneGetMagneticField"] = a => a.XZPlaneGetMagneticField(0, 3, 0, 4),
        ["GetIntensity"] = a => a.GetIntensity(3, 0, 4),
        ["CalculatePhaseSurface"] = a => a.CalculatePhaseSurface(5),
        ["CalculateEqualIntensitySurface"] = a => a.CalculateEqualIntensitySurface(1),
    };

    public static TheoryData<string> NeedWaveDataNames => new(NeedWaveData.Keys);

    [Theory]
    [MemberData(nameof(NeedWaveDataNames))]
    public void CallBeforeWaveDataIsAnInvalidOperationWithTheNativeMessage(string operation)
    {
        using var api = new VeloraAPI();

        var e = Assert.Throws<InvalidOperationException>(() => NeedWaveData[operation](api));

        Assert.NotEmpty(e.Message);
        Assert.Equal(Native.LastErrorMessage(), e.Message);
    }

    [Fact]
    public void QueriesWithoutWaveDataStillWork()
    {
        using var api = new VeloraAPI();

        Assert.Equal(1.0, api.GetIntensityForDirection(Math.PI / 2), 15);
        Assert.Equal(5, api.PlotIntensity(5).Length);
    }

    [Fact]
    public void ImpossiblePlotCountFailsAsAnAllocationOrLengthError()
    {
        // Where the kernel grants any amount of address space, the reservation would succeed and
        // the samples would fill the whole memory, so there is nothing safe to observe.
        if (OperatingSystem.IsLinux() && File.ReadAllText("/proc/sys/vm/overcommit_memory").Trim() == "1")
        {
            return;
        }
        using var api = new VeloraAPI();

        // 2³² − 1 points of 16 bytes: the native reservation fails before any sample is taken.
        Exception? e = Record.Exception(() => api.PlotIntensity(uint.MaxValue));

        Assert.True(e is OutOfMemoryException or ArgumentOutOfRangeException, $"got {e?.GetType().Name ?? "no exception"}");
        Assert.NotEmpty(e!.Message);
        Assert.Equal(Native.LastErrorMessage(), e.Message);
    }
}
