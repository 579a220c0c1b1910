namespace FieldViews.Tests;

/// <summary>The output's replacement killed at each of its steps, as a child process: the output
/// folder always holds one whole output (or, where the folders cannot be exchanged in one step,
/// none while the previous one waits beside it), and the next run finishes the job and leaves
/// nothing else behind. Files this program did not write are never removed.</summary>
public sealed class ReplaceStepTests : IDisposable
{
    private readonly string folder = ProgramRun.NewFolder();

    public void Dispose() => Directory.Delete(folder, recursive: true);

    private string Output => Path.Combine(folder, "out");

    private static readonly string[] OldArgs = ["--frames", "1", "--time", "0"];
    private static readonly string[] NewArgs = ["--frames", "2", "--time", "1"];

    private static Dictionary<string, string> Contents(string root)
        => Directory.GetFiles(root, "*", SearchOption.AllDirectories).ToDictionary(f => Path.GetRelativePath(root, f), File.ReadAllText);

    private RunResult InProcess(string[] args, Action<string, string>? write = null, Action<ReplaceStep>? reached = null)
    {
        var stdout = new StringWriter();
        var stderr = new StringWriter();
        var code = Program.Run(["--out", Output, .. args], stdout, stderr, Program.Compute, write ?? File.WriteAllText, reached);
        return new RunResult(code, stdout.ToString(), stderr.ToString(), folder);
    }

    /// <summary>What a run with <paramref name="args"/> writes, made in a folder of its own.</summary>
    private static Dictionary<string, string> Expected(string[] args)
    {
        var alone = ProgramRun.NewFolder();
        try
        {
            var output = Path.Combine(alone, "out");
            Assert.Equal(Program.Done, ProgramRun.InProcess(["--out", output, .. args]).ExitCode);
            return Contents(output);
        }
        finally
        {
            Directory.Delete(alone, recursive: true);
        }
    }

    private static bool Same(Dictionary<string, string> a, Dictionary<string, string> b)
        => a.Count == b.Count && a.All(e => b.TryGetValue(e.Key, out var v) && v == e.Value);

    private const int Killed = 128 + 9;  // SIGKILL

    public static TheoryData<int, bool> Steps()
    {
        var data = new TheoryData<int, bool>();
        foreach (var step in Enum.GetValues<ReplaceStep>())
        {
            data.Add((int)step, false);
            data.Add((int)step, true);
        }
        return data;
    }

    [Theory]
    [MemberData(nameof(Steps))]
    public void AKillAtAnyStepLeavesAWholeOutputAndTheNextRunCompletesIt(int step, bool noExchange)
    {
        var oldOutput = Expected(OldArgs);
        var newOutput = Expected(NewArgs);
        Assert.Equal(Program.Done, InProcess(OldArgs).ExitCode);

        var environment = new Dictionary<string, string> { [Program.KillAtStepVariable] = step.ToString() };
        if (noExchange)
        {
            environment[Program.NoExchangeVariable] = "1";
        }
        var killed = ProgramRun.AsProcessIn(folder, environment, ["--out", Output, .. NewArgs]);
        // With the exchange there is no step that moves the previous output aside.
        var reached = !(step == (int)ReplaceStep.PreviousMovedAside && !noExchange);
        Assert.Equal(reached ? Killed : Program.Done, killed.ExitCode);

        if (Directory.Exists(Output))
        {
            var now = Contents(Output);
            Assert.True(Same(now, oldOutput) || Same(now, newOutput), $"step {step}: the output is neither the old nor the new one");
        }
        else
        {
            // Only between the two moves, with the previous output whole beside it.
            Assert.True(noExchange && step == (int)ReplaceStep.PreviousMovedAside, $"step {step}: no output folder");
            var aside = Assert.Single(Directory.GetDirectories(folder, "out.previous-*"));
            Assert.Equal(oldOutput, Contents(aside));
        }

        var next = InProcess(NewArgs);
        Assert.Equal(Program.Done, next.ExitCode);
        Assert.Equal(newOutput, Contents(Output));
        Assert.Equal([Output], Directory.GetFileSystemEntries(folder));
    }

    [Fact]
    public void AFileWrittenIntoTheOutputDuringTheRunIsKeptAndNothingIsReplaced()
    {
        Assert.Equal(Program.Done, InProcess(OldArgs).ExitCode);
        var before = Contents(Output);
        var notes = Path.Combine(Output, "notes.txt");
        var run = InProcess(NewArgs, write: (path, text) =>
        {
            File.WriteAllText(path, text);
            if (Path.GetFileName(path) == "index.html")
            {
                File.WriteAllText(notes, "keep me");
            }
        });
        Assert.Equal(Program.NotWritable, run.ExitCode);
        Assert.Equal([$"FieldViews: cannot replace '{Output}': 'notes.txt' appeared in it during the run; nothing was replaced or removed"], run.StderrLines);
        Assert.Equal("keep me", File.ReadAllText(notes));
        before["notes.txt"] = "keep me";
        Assert.Equal(before, Contents(Output));
        Assert.Equal([Output], Directory.GetFileSystemEntries(folder));
    }

    /// <summary>A file that lands in the previous output after the swap, right before it would be
    /// removed, keeps that folder; the run says so and exits 3, and the next run will not remove
    /// it either.</summary>
    [Theory]
    [InlineData(false)]
    [InlineData(true)]
    public void AFileInThePreviousOutputAfterTheSwapKeepsIt(bool noExchange)
    {
        Assert.Equal(Program.Done, InProcess(OldArgs).ExitCode);
        var newOutput = Expected(NewArgs);
        string? notes = null;
        var stdout = new StringWriter();
        var stderr = new StringWriter();
        var code = Program.Run(["--out", Output, .. NewArgs], stdout, stderr, Program.Compute, File.WriteAllText, step =>
        {
            if (step == ReplaceStep.Swapped)
            {
                var old = Assert.Single(Directory.GetDirectories(folder, "out.p*"));
                notes = Path.Combine(old, "notes.txt");
                File.WriteAllText(notes, "keep me");
            }
        }, noExchange);
        Assert.Equal(Program.NotWritable, code);
        Assert.NotNull(notes);
        var kept = Path.GetDirectoryName(notes)!;
        Assert.Equal($"FieldViews: the new output is in '{Output}', but the previous one was kept in '{kept}': it holds 'notes.txt', which this program did not write",
            stderr.ToString().Trim());
        Assert.Equal("keep me", File.ReadAllText(notes));
        Assert.Equal(newOutput, Contents(Output));

        var next = InProcess(NewArgs);
        Assert.Equal(Program.NotWritable, next.ExitCode);
        Assert.Equal([$"FieldViews: cannot clean up '{kept}', left by an earlier run of '{Output}': it holds 'notes.txt', which this program did not write; move it away or remove it"], next.StderrLines);
        Assert.Equal("keep me", File.ReadAllText(notes));
        Assert.Equal(newOutput, Contents(Output));
    }
}
