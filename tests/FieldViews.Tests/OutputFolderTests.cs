namespace FieldViews.Tests;

/// <summary>The output folder is replaced as a whole or not at all.</summary>
public sealed class OutputFolderTests : IDisposable
{
    private readonly string folder = ProgramRun.NewFolder();

    public void Dispose() => Directory.Delete(folder, recursive: true);

    private string Output => Path.Combine(folder, "out");

    private static Dictionary<string, string> Contents(string root)
        => Directory.GetFiles(root, "*", SearchOption.AllDirectories).ToDictionary(f => Path.GetRelativePath(root, f), File.ReadAllText);

    private RunResult Run(Action<string, string> write, params string[] args)
    {
        var stdout = new StringWriter();
        var stderr = new StringWriter();
        var code = Program.Run(["--out", Output, .. args], stdout, stderr, Program.Compute, write);
        return new RunResult(code, stdout.ToString(), stderr.ToString(), folder);
    }

    /// <summary>A disk that fails at the page, the last file of a run.</summary>
    private static void FailAtThePage(string path, string text)
    {
        if (Path.GetFileName(path) == "index.html")
        {
            throw new IOException("No space left on device");
        }
        File.WriteAllText(path, text);
    }

    [Fact]
    public void FailureAtTheLastFileLeavesThePreviousOutputWhole()
    {
        Assert.Equal(Program.Done, Run(File.WriteAllText, "--frames", "2").ExitCode);
        var before = Contents(Output);

        var failed = Run(FailAtThePage, "--frames", "3", "--time", "1");
        Assert.Equal(Program.NotWritable, failed.ExitCode);
        Assert.Equal([$"FieldViews: cannot write '{Path.Combine(Output, "index.html")}': No space left on device; the previous output is unchanged"], failed.StderrLines);
        Assert.Equal("", failed.Stdout);
        Assert.Equal(before, Contents(Output));
        Assert.Equal([Output], Directory.GetFileSystemEntries(folder));
    }

    [Fact]
    public void FailureOnTheFirstRunLeavesNothing()
    {
        Assert.Equal(Program.NotWritable, Run(FailAtThePage, "--frames", "2").ExitCode);
        Assert.Empty(Directory.GetFileSystemEntries(folder));
    }

    [Fact]
    public void NewRunReplacesEveryFileOfThePreviousOne()
    {
        Assert.Equal(Program.Done, Run(File.WriteAllText, "--frames", "4").ExitCode);
        Assert.Equal(Program.Done, Run(File.WriteAllText, "--frames", "2").ExitCode);
        var fresh = ProgramRun.NewFolder();
        try
        {
            var alone = Path.Combine(fresh, "out");
            Assert.Equal(Program.Done, ProgramRun.InProcess("--out", alone, "--frames", "2").ExitCode);
            Assert.Equal(Contents(alone).Keys.Order(), Contents(Output).Keys.Order());
        }
        finally
        {
            Directory.Delete(fresh, recursive: true);
        }
        Assert.Equal([Output], Directory.GetFileSystemEntries(folder));
    }

    /// <summary>A mistyped --out must not remove someone's files: only a folder that holds nothing
    /// but pictures of an earlier run is replaced.</summary>
    [Theory]
    [InlineData("notes.txt", "'notes.txt'")]
    [InlineData("frames/notes.txt", "'frames/notes.txt'")]
    [InlineData("src/index.html", "'src/'")]
    public void FolderWithOtherFilesIsNotReplaced(string other, string expected)
    {
        var file = Path.Combine(Output, other);
        Directory.CreateDirectory(Path.GetDirectoryName(file)!);
        File.WriteAllText(file, "keep me");
        var run = Run(File.WriteAllText, "--frames", "1");
        Assert.Equal(Program.NotWritable, run.ExitCode);
        Assert.Equal([$"FieldViews: cannot replace '{Output}': it holds files other than the pictures of an earlier run ({expected}); choose another --out or empty it"], run.StderrLines);
        Assert.Equal("keep me", File.ReadAllText(file));
        Assert.Equal([Output], Directory.GetFileSystemEntries(folder));
    }

    [Fact]
    public void OutputThatIsAFileIsReported()
    {
        File.WriteAllText(Output, "a file");
        var run = Run(File.WriteAllText, "--frames", "1");
        Assert.Equal(Program.NotWritable, run.ExitCode);
        Assert.Equal([$"FieldViews: cannot use '{Output}' as the output folder: it is a file"], run.StderrLines);
        Assert.Equal("a file", File.ReadAllText(Output));
    }
}
