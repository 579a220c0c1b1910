namespace FieldViews.Tests;

/// <summary>The command line in both spellings, '--name value' and '--name=value', negative values included.</summary>
public sealed class OptionsTests
{
    [Fact]
    public void EveryOptionReachesItsSetting()
    {
        Assert.True(Options.TryParse(Runs.ChosenArgs("somewhere"), out var parsed, out var error), error);
        Assert.Equal(Runs.Chosen with { OutputFolder = "somewhere" }, parsed);
    }
}
