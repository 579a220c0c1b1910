namespace FieldViews;

/// <summary>Replaces the output folder as a whole: every file is written into a new folder beside
/// it, which takes the output's place only once it is complete. A failure on the way leaves the
/// previous output as it was. Only a folder that holds nothing but this program's pictures is ever
/// replaced, so that a mistyped --out cannot remove anything else.</summary>
internal static class OutputFolder
{
    /// <summary>Why the output cannot be written; one sentence for the user.</summary>
    public sealed class Failure(string message) : Exception(message);

    /// <summary>Refuses, before any work, a folder that could not be replaced at the end.</summary>
    public static void Check(string folder)
    {
        var full = Full(folder);
        if (Path.GetPathRoot(full) == full)
        {
            throw new Failure($"cannot use '{folder}' as the output folder: it is a root folder");
        }
        if (File.Exists(full))
        {
            throw new Failure($"cannot use '{folder}' as the output folder: it is a file");
        }
        if (Directory.Exists(full) && !HoldsOnlyPictures(full))
        {
            throw new Failure($"cannot replace '{folder}': it holds files other than the pictures of an earlier run; choose another --out or empty it");
        }
    }

    /// <summary>Writes <paramref name="files"/> ('/'-separated paths inside the folder) through
    /// <paramref name="write"/> and puts them in place of <paramref name="folder"/>. Returns a
    /// warning when the previous output could not be removed afterwards, otherwise null.</summary>
    public static string? Replace(string folder, IEnumerable<(string Path, string Text)> files, Action<string, string> write)
    {
        Check(folder);
        var full = Full(folder);
        var parent = Path.GetDirectoryName(full)!;
        var name = Path.GetFileName(full);
        var stamp = Guid.NewGuid().ToString("N")[..8];
        var temporary = Path.Combine(parent, $"{name}.partial-{stamp}");
        try
        {
            Directory.CreateDirectory(temporary);
        }
        catch (Exception e) when (IsIo(e))
        {
            throw new Failure($"cannot create the output folder '{folder}': {e.Message}");
        }

        string? current = null;
        try
        {
            foreach (var (path, text) in files)
            {
                current = path;
                var target = Path.Combine(temporary, path);
                Directory.CreateDirectory(Path.GetDirectoryName(target)!);
                write(target, text);
            }
        }
        catch (Exception e) when (IsIo(e))
        {
            Remove(temporary);
            throw new Failure($"cannot write '{Path.Combine(folder, current ?? "")}': {e.Message}; the previous output is unchanged");
        }

        var previous = Path.Combine(parent, $"{name}.previous-{stamp}");
        var hadPrevious = Directory.Exists(full);
        try
        {
            if (hadPrevious)
            {
                Directory.Move(full, previous);
            }
        }
        catch (Exception e) when (IsIo(e))
        {
            Remove(temporary);
            throw new Failure($"cannot replace '{folder}': {e.Message}; the previous output is unchanged");
        }
        try
        {
            Directory.Move(temporary, full);
        }
        catch (Exception e) when (IsIo(e))
        {
            if (hadPrevious)
            {
                try
                {
                    Directory.Move(previous, full);
                }
                catch (Exception again) when (IsIo(again))
                {
                    Remove(temporary);
                    throw new Failure($"cannot put the new output in place of '{folder}': {e.Message}; the previous output is kept in '{previous}'");
                }
            }
            Remove(temporary);
            throw new Failure($"cannot put the new output in place of '{folder}': {e.Message}; the previous output is unchanged");
        }
        return hadPrevious && !Remove(previous) ? $"the previous output, moved to '{previous}', could not be removed" : null;
    }

    private static string Full(string folder) => Path.TrimEndingDirectorySeparator(Path.GetFullPath(folder));

    /// <summary>What a run writes: index.html and SVG files at the top, SVG files in frames/.</summary>
    private static bool HoldsOnlyPictures(string folder)
    {
        bool IsPicture(string file) => Path.GetExtension(file) == ".svg";
        var top = Directory.EnumerateFiles(folder).All(f => Path.GetFileName(f) == "index.html" || IsPicture(f));
        var folders = Directory.EnumerateDirectories(folder).ToList();
        return top && folders.All(d => Path.GetFileName(d) == "frames"
            && !Directory.EnumerateDirectories(d).Any() && Directory.EnumerateFiles(d).All(IsPicture));
    }

    private static bool Remove(string folder)
    {
        try
        {
            Directory.Delete(folder, recursive: true);
            return true;
        }
        catch (Exception e) when (IsIo(e))
        {
            return false;
        }
    }

    private static bool IsIo(Exception e) => e is IOException or UnauthorizedAccessException or NotSupportedException or ArgumentException;
}
