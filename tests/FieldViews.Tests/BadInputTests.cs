using ManagedWrappers;

namespace FieldViews.Tests;

/// <summary>Input the program cannot use: one line on stderr, its own exit code, nothing written.</summary>
public sealed class BadInputTests : IDisposable
{
    private readonly string folder = ProgramRun.NewFolder();

    public void Dispose() => Directory.Delete(folder, recursive: true);

    [Theory]
    [InlineData("--frames abc", "--frames expects a whole number from 1 to 240, got 'abc'")]
    [InlineData("--frames -3", "--frames expects a whole number from 1 to 240, got '-3'")]
    [InlineData("--frames 0", "--frames expects a whole number from 1 to 240, got '0'")]
    [InlineData("--line-steps 5000000000", "--line-steps expects a whole number from 0 to 2000, got '5000000000'")]
    [InlineData("--ring-points=2.5", "--ring-points expects a whole number from 0 to 2000, got '2.5'")]
    [InlineData("--polar-points 1e9", "--polar-points expects a whole number from 0 to 100000, got '1e9'")]
    [InlineData("--speed fast", "--speed expects a number greater than 0, got 'fast'")]
    [InlineData("--speed 0", "--speed expects a number greater than 0, got '0'")]
    [InlineData("--frequency Infinity", "--frequency expects a number greater than 0, got 'Infinity'")]
    [InlineData("--height NaN", "--height expects a number, got 'NaN'")]
    [InlineData("--time 1,5", "--time expects a number of 0 or more, got '1,5'")]
    [InlineData("--charge 0", "--charge expects a number other than 0, got '0'")]
    [InlineData("--observer 1,2", "--observer expects three numbers x,y,z, got '1,2'")]
    [InlineData("--colour red", "unknown option '--colour' (see --help)")]
    [InlineData("--time", "--time needs a value (see --help)")]
    public void RejectsBadOptionWithItsMessage(string args, string message)
    {
        var output = Path.Combine(folder, "out");
        var run = ProgramRun.InProcess(["--out", output, .. args.Split(' ')]);
        Assert.Equal(Program.BadOption, run.ExitCode);
        Assert.Equal([$"FieldViews: {message}"], run.StderrLines);
        Assert.Equal("", run.Stdout);
        Assert.False(Directory.Exists(output));
    }

    [Fact]
    public void ExitCodeAndMessageReachTheShellWithoutAStackTrace()
    {
        var run = ProgramRun.AsProcess("--grid", "-1");
        try
        {
            Assert.Equal(Program.BadOption, run.ExitCode);
            Assert.Equal(["FieldViews: --grid expects a whole number from 1 to 80, got '-1'"], run.StderrLines);
            Assert.False(Directory.Exists(Path.Combine(run.WorkingFolder, "out")));
        }
        finally
        {
            Directory.Delete(run.WorkingFolder, recursive: true);
        }
    }

    [Fact]
    public void FolderThatCannotBeCreatedIsReported()
    {
        // A path below a plain file cannot become a folder, not even for root.
        var file = Path.Combine(folder, "plain-file");
        File.WriteAllText(file, "");
        var output = Path.Combine(file, "out");
        var run = ProgramRun.InProcess("--out", output);
        Assert.Equal(Program.NotWritable, run.ExitCode);
        Assert.Single(run.StderrLines);
        Assert.StartsWith($"FieldViews: cannot create the output folder '{output}': ", run.Stderr);
        Assert.Equal("", run.Stdout);
    }

    /// <summary>Settings the options accept one by one, whose pictures would hold a number that is
    /// not finite: the program must refuse them as it refuses a bad option.</summary>
    [Theory]
    [InlineData("--frequency 1e308", "the dipole moment p(t) of the phase surface at t = 6 is not finite")]
    [InlineData("--time 1e308", "the radius of the phase surface at t = 1e+308 is not finite")]
    [InlineData("--intensity 1e-320", "the radius of the equal-intensity surface for I = 1e-320 is not finite")]
    [InlineData("--speed 1e-300", "the radius of the equal-intensity surface for I = 0.2 is not finite")]
    [InlineData("--frequency 1e-320", "the dipole's period 2π/ω is not finite")]
    [InlineData("--charge 1e308", "the vectors at the observation point at t = 6 are not all finite")]
    [InlineData("--charge-frequency 1e-320", "the charge's period 2π/ω is not finite")]
    [InlineData("--time 0 --observer 0,0,1", "the vectors at the observation point at t = 0 are not all finite")]
    [InlineData("--observer 1e300,0,0", "the drawn positions of the charge's path and of the observation point are not all finite")]
    [InlineData("--grid-extent 1e308", "the charge's field on the grid at t = 6 are not all finite")]
    public void RefusesSettingsThatCannotBeDrawnBeforeWritingAnything(string args, string reason)
    {
        var output = Path.Combine(folder, "out");
        var run = ProgramRun.InProcess(["--out", output, "--frames", "2", .. args.Split(' ')]);
        Assert.Equal(Program.BadOption, run.ExitCode);
        Assert.Equal([$"FieldViews: these settings cannot be drawn: {reason}"], run.StderrLines);
        Assert.Equal("", run.Stdout);
        Assert.Empty(Directory.GetFileSystemEntries(folder));
    }

    /// <summary>The exceptions the managed library raises for what it refuses, its length error among
    /// them; each must arrive as the library's own message.</summary>
    public static TheoryData<Exception> Refusals() =>
    [
        new ArgumentOutOfRangeException(null, "VeloraAPI: the rings exceed the list's maximum size"),
        new ArgumentException("indexStep must be at least 1"),
        new InvalidOperationException("VeloraAPI::calculateFieldAmplitudes: no surface is current"),
        new OutOfMemoryException("std::bad_alloc"),
        new VeloraException("bad function call"),
    ];

    [Theory]
    [MemberData(nameof(Refusals))]
    public void WhatTheLibraryRefusesArrivesAsItsMessage(Exception refusal)
    {
        var output = Path.Combine(folder, "out");
        var stdout = new StringWriter();
        var stderr = new StringWriter();
        var code = Program.Run(["--out", output], stdout, stderr, _ => throw refusal, File.WriteAllText);
        Assert.Equal(Program.LibraryRefused, code);
        Assert.Equal($"FieldViews: the library refused these settings: {refusal.Message}{Environment.NewLine}", stderr.ToString());
        Assert.Equal("", stdout.ToString());
        Assert.False(File.Exists(Path.Combine(output, "index.html")));
    }

    [Fact]
    public void HelpNamesTheOptionsAndWritesNothing()
    {
        var output = Path.Combine(folder, "out");
        var run = ProgramRun.InProcess("--out", output, "--help");
        Assert.Equal(Program.Done, run.ExitCode);
        Assert.StartsWith("Usage: FieldViews", run.Stdout);
        Assert.Contains("--observer X,Y,Z", run.Stdout);
        Assert.Equal("", run.Stderr);
        Assert.False(Directory.Exists(output));
    }
}
