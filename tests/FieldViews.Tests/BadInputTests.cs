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

    [Fact]
    public void FileThatCannotBeWrittenIsReported()
    {
        var output = Path.Combine(folder, "out");
        Directory.CreateDirectory(Path.Combine(output, "index.html"));
        var run = ProgramRun.InProcess("--out", output, "--frames", "1");
        Assert.Equal(Program.NotWritable, run.ExitCode);
        Assert.Single(run.StderrLines);
        Assert.StartsWith($"FieldViews: cannot write '{Path.Combine(output, "index.html")}': ", run.Stderr);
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
        var code = Program.Run(["--out", output], stdout, stderr, _ => throw refusal);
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
