using System;
using System.Linq;
using System.Reflection;
using System.Runtime.CompilerServices;
using Xunit;

namespace ManagedWrappers.Tests;

[Collection(LiveObjectsCollection.Name)]
public class LifetimeTests
{
    private static long Live => NativeMethods.velora_live_object_count();

    public static TheoryData<string> Kinds => new() { "VeloraAPI", "ChargeField", "ProjectedFieldsWrapper" };

    private static IDisposable Make(string kind) => kind switch
    {
        "VeloraAPI" => new VeloraAPI(),
        "ChargeField" => new ChargeField(1, 2, 3),
        "ProjectedFieldsWrapper" => new ProjectedFieldsWrapper(1, 2, 3, 4, 5),
        _ => throw new ArgumentOutOfRangeException(nameof(kind)),
    };

    private static void Release(string kind, IntPtr instance)
    {
        switch (kind)
        {
            case "VeloraAPI": NativeMethods.velora_api_destroy(instance); break;
            case "ChargeField": NativeMethods.velora_charge_field_destroy(instance); break;
            default: NativeMethods.velora_projected_fields_destroy(instance); break;
        }
    }

    [Theory]
    [MemberData(nameof(Kinds))]
    public void DisposeReleasesTheNativeObjectOnce(string kind)
    {
        long before = Live;

        IDisposable wrapper = Make(kind);
        Assert.Equal(before + 1, Live);

        wrapper.Dispose();
        Assert.Equal(before, Live);

        wrapper.Dispose();
        Assert.Equal(before, Live);
    }

    [Fact]
    public void NullInstanceDisposesQuietly()
    {
        long before = Live;
        var wrapper = new ManagedWrapperBase<Velora.VeloraAPI>(IntPtr.Zero);

        wrapper.Dispose();
        wrapper.Dispose();

        Assert.Equal(before, Live);
    }

    // Kept out of line so that no reference to the wrapper survives in this frame.
    [MethodImpl(MethodImplOptions.NoInlining)]
    private static (WeakReference Wrapper, IntPtr Instance) MakeAndDrop(string kind)
    {
        var wrapper = (IDisposable)Make(kind);
        IntPtr instance = kind switch
        {
            "VeloraAPI" => ((VeloraAPI)wrapper).GetInstance(),
            "ChargeField" => ((ChargeField)wrapper).GetInstance(),
            _ => ((ProjectedFieldsWrapper)wrapper).GetInstance(),
        };
        return (new WeakReference(wrapper), instance);
    }

    [Theory]
    [MemberData(nameof(Kinds))]
    public void CollectedWithoutDisposeNeverReleases(string kind)
    {
        long before = Live;

        (WeakReference wrapper, IntPtr instance) = MakeAndDrop(kind);
        GC.Collect();
        GC.WaitForPendingFinalizers();
        GC.Collect();

        Assert.False(wrapper.IsAlive, "the wrapper should have been collected");
        Assert.Equal(before + 1, Live);

        // The native object is still intact and owned by nobody; give it back by hand.
        Release(kind, instance);
        Assert.Equal(before, Live);
    }

    [Fact]
    public void NoTypeOfTheLibraryHasAFinaliser()
    {
        Type[] withFinaliser = typeof(VeloraAPI).Assembly.GetTypes()
            .Where(t => t.GetMethod("Finalize", BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.DeclaredOnly) is not null)
            .ToArray();

        Assert.Empty(withFinaliser);
    }

    [Fact]
    public void PlotIntensityReleasesItsNativeList()
    {
        using var api = new VeloraAPI();
        long before = Live;

        api.PlotIntensity(9);

        Assert.Equal(before, Live);
    }

    // The constraint is what keeps `new ManagedWrapperBase<int>(…)` from compiling; the runtime
    // enforces the same constraint when the type is built by reflection.
    [Fact]
    public void BaseTakesOnlyTheNativeClassesOfTheLibrary()
    {
        Assert.Throws<ArgumentException>(() => typeof(ManagedWrapperBase<>).MakeGenericType(typeof(int)));
    }
}
