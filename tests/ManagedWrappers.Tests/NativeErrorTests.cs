using System;
using System.Collections.Generic;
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
        api.SetUpXYPlane(3, 0.1);
        Assert.Empty(api.XZPlaneGetElectricAmplitudes());
        Assert.Empty(api.XYPlaneGetAmplitudesOriginPoints());
        Assert.Empty(api.XZPlaneGetMagneticAmplitudes(out float maximum));
        Assert.Equal(0f, maximum);
        Assert.Equal(0f, api.XZPlanePhaseSurfaceRadius());
        Assert.Equal(0f, api.XYPlaneEqualIntensitySurfaceOuterRadius());
    }

    [Fact]
    public void AmplitudesBeforeASurfaceAreAnInvalidOperation()
    {
        using var api = new VeloraAPI();
        api.SetWaveData(1, 1);

        var e = Assert.Throws<InvalidOperationException>(() => api.CalculateFieldAmplitudes(2, 4));

        Assert.Contains("calculateFieldAmplitudes", e.Message);
        Assert.Empty(api.XZPlaneGetAmplitudesOriginPoints());
    }
}
