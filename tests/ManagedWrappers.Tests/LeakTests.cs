using System;
using System.Collections.Generic;
using System.Linq;
using Xunit;

namespace ManagedWrappers.Tests;

/// <summary>
/// Many wrappers of every kind, used (failing native calls among the uses) and disposed: the
/// process's count of live native objects must come back to where it started.
/// </summary>
[Collection(LiveObjectsCollection.Name)]
public class LeakTests
{
    private const int Rounds = 2000;

    private static long Live => NativeMethods.velora_live_object_count();

    private static readonly string[] KindNames = { "VeloraAPI", "ChargeField", "ProjectedFieldsWrapper" };

    public static TheoryData<string> Kinds => new(KindNames);

    // One round of what a front-end does with a wrapper, varied by i; returns the wrapper undisposed.
    private static IDisposable MakeAndUse(string kind, int i)
    {
        switch (kind)
        {
            case "VeloraAPI":
            {
                var api = new VeloraAPI();
                // Before the wave data the native query fails; the failure keeps nothing alive.
                Assert.Throws<InvalidOperationException>(() => api.GetTime(3, 4));
                api.SetWaveData(1 + i % 3, 1);
                api.SetUpXYPlane(0.5 * (i % 4), 0.1);
                if (i % 2 == 0)
                {
                    api.CalculatePhaseSurface(1 + i % 5);
                }
                else
                {
                    api.CalculateEqualIntensitySurface(0.001 * (1 + i % 7));
                }
                api.CalculateFieldAmplitudes((uint)(i % 17), (uint)(i % 5));
                Assert.Equal(4 * (i % 17 + 1), api.XZPlaneGetAmplitudesOriginPoints().Length);
                api.XZPlaneGetMagneticAmplitudes(out _);
                api.XYPlaneGetElectricAmplitudes(out _);
                api.XYPlaneGetMagneticAmplitudes();
                // Each plot is a native list of its own, released before the call returns.
                Assert.Equal(i % 9, api.PlotIntensity((uint)(i % 9)).Length);
                return api;
            }
            case "ChargeField":
            {
                var charge = new ChargeField(1 + i % 3, 0.5, 2);
                charge.ElectricField(0.1 * i, 1, 2);
                charge.MagneticFieldNormalized(0.1 * i, i % 2 == 0 ? 1 : 0, 2);
                return charge;
            }
            default:
            {
                var projected = new ProjectedFieldsWrapper(1, 0.5, 2, i, -i);
                projected.SetObservationPoint(1, i % 3, 2);
                projected.GetPointingVector(0.1 * i);
                return projected;
            }
        }
    }

    [Theory]
    [MemberData(nameof(Kinds))]
    public void ManyWrappersUsedAndDisposedLeaveNothingBehind(string kind)
    {
        long start = Live;

        for (int i = 0; i < Rounds; i++)
        {
            using IDisposable wrapper = MakeAndUse(kind, i);
            Assert.Equal(start + 1, Live);
        }

        Assert.Equal(start, Live);
    }

    [Fact]
    public void WrappersAliveTogetherAreAllReleasedInAnyOrder()
    {
        long start = Live;
        var wrappers = new List<IDisposable>();
        for (int i = 0; i < 300; i++)
        {
            wrappers.Add(MakeAndUse(KindNames[i % 3], i));
        }
        Assert.Equal(start + 300, Live);

        // Disposed in an order unrelated to creation, and a few of them twice.
        var order = new Random(8);
        foreach (IDisposable wrapper in wrappers.OrderBy(_ => order.Next()))
        {
            wrapper.Dispose();
        }
        foreach (IDisposable wrapper in wrappers.Where((_, i) => i % 7 == 0))
        {
            wrapper.Dispose();
        }

        Assert.Equal(start, Live);
    }

    [Fact]
    public void WrapperLeftByANativeFailureIsStillReleased()
    {
        long start = Live;

        for (int i = 0; i < Rounds; i++)
        {
            try
            {
                using var api = new VeloraAPI();
                // No wave data yet: a usage error from the native side ends the using block.
                api.CalculateFieldAmplitudes(3, 3);
            }
            catch (InvalidOperationException)
            {
            }
        }

        Assert.Equal(start, Live);
    }
}
