using System.Diagnostics;

namespace FieldViews.Tests;

/// <summary>One run of the program: its exit code, what it printed and the folder it ran in.</summary>
public sealed record RunResult(int ExitCode, string Stdout, string Stderr, string WorkingFolder)
{
    public string[] StdoutLines => Stdout.Split('\n', StringSplitOptions.RemoveEmptyEntries | StringSplitOptions.TrimEntries);

    public string[] StderrLines => Stderr.Split('\n', StringSplitOptions.RemoveEmptyEntries | StringSplitOptions.TrimEntries);
}

/// <summary>Runs the program, either as its own process (as a user starts it) or in this process
/// through its entry point, each time in a new empty folder.</summary>
public static class ProgramRun
{
    public static string NewFolder()
    {
        var folder = Path.Combine(Path.GetTempPath(), "fieldviews-tests-" + Guid.NewGuid().ToString("N"));
        Directory.CreateDirectory(folder);
        return folder;
    }

    /// <summary>Starts the built program with <paramref name="args"/> in a new working folder.</summary>
    public static RunResult AsProcess(params string[] args) => AsProcessIn(NewFolder(), new Dictionary<string, string>(), args);

    /// <summary>Starts the built program with <paramref name="args"/> in <paramref name="folder"/>,
    /// with <paramref name="environment"/> added to this process's.</summary>
    public static RunResult AsProcessIn(string folder, IReadOnlyDictionary<string, string> environment, params string[] args)
    {
        var program = Path.Combine(AppContext.BaseDirectory, "FieldViews.dll");
        var start = new ProcessStartInfo("dotnet")
        {
            WorkingDirectory = folder,
            RedirectStandardOutput = true,
            RedirectStandardError = true,
            UseShellExecute = false,
        };
        foreach (var (name, value) in environment)
        {
            start.Environment[name] = value;
        }
        start.ArgumentList.Add("exec");
        start.ArgumentList.Add(program);
        foreach (var arg in args)
        {
            start.ArgumentList.Add(arg);
        }
        using var process = Process.Start(start) ?? throw new InvalidOperationException("dotnet did not start");
        var stdout = process.StandardOutput.ReadToEndAsync();
        var stderr = process.StandardError.ReadToEndAsync();
        if (!process.WaitForExit(TimeSpan.FromMinutes(2)))
        {
            process.Kill(entireProcessTree: true);
            throw new TimeoutException("FieldViews did not finish");
        }
        return new RunResult(process.ExitCode, stdout.Result, stderr.Result, folder);
    }

    /// <summary>Calls the program's entry point here; <paramref name="args"/> should name an output
    /// folder, since this process's working folder is shared.</summary>
    public static RunResult InProcess(params string[] args)
    {
        var stdout = new StringWriter();
        var stderr = new StringWriter();
        var code = Program.Run(args, stdout, stderr);
        return new RunResult(code, stdout.ToString(), stderr.ToString(), Environment.CurrentDirectory);
    }
}
