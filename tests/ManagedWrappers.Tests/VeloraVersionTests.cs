using Xunit;

namespace ManagedWrappers.Tests;

public class VeloraVersionTests
{
    [Fact]
    public void TheLoadedNativeLibraryIsTheAssemblysVersion()
    {
        Assert.Equal(VeloraVersion.Managed, VeloraVersion.Native);
        Assert.Equal(VeloraVersion.Abi, VeloraVersion.NativeAbi);
        Assert.Equal(VeloraVersion.Native.ToString(), VeloraVersion.NativeText);
        Assert.True(VeloraVersion.NativeMatches);
    }
}
