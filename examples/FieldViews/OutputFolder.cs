namespace FieldViews;

/// <summary>Replaces the output folder as a whole: every file is written into a new folder beside
/// it (<c>NAME.partial-STAMP</c>), which takes the output's place only once it is complete.
///
/// On Linux the two folders are exchanged in one step (renameat2 with RENAME_EXCHANGE), so a kill
/// at any moment leaves the previous output or the new one whole under the output's name. Elsewhere
/// the previous output is first moved aside (<c>NAME.previous-STAMP</c>) and the new one moved in;
/// a kill between the two leaves no output folder, and the next run moves the previous one back
/// before anything else. Each run starts by removing the leftovers of killed runs.
///
/// Only what this program writes is ever removed: a folder is removed file by file, and only when it
/// holds nothing but index.html, SVG files and a frames/ folder of SVG files, checked again right
/// before its first file goes. A folder holding anything else is kept, and the run stops with
/// <see cref="Failure"/>.</summary>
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
        if (Directory.Exists(full) && Foreign(full) is { } other)
        {
            throw new Failure($"cannot replace '{folder}': it holds files other than the pictures of an earlier run ({other}); choose another --out or empty it");
        }
    }

    /// <summary>Writes <paramref name="files"/> ('/'-separated paths inside the folder) through
    /// <paramref name="write"/> and puts them in place of <paramref name="folder"/>; calls
    /// <paramref name="reached"/> at each step. Returns a warning when the previous output could
    /// not be removed afterwards, otherwise null.</summary>
    public static string? Replace(string folder, IEnumerable<(string Path, string Text)> files, Action<string, string> write,
        Action<ReplaceStep>? reached = null, bool noExchange = false)
    {
        reached ??= _ => { };
        Check(folder);
        var full = Full(folder);
        var parent = Path.GetDirectoryName(full)!;
        var name = Path.GetFileName(full);
        CompleteEarlierRuns(folder, full, parent, name);
        reached(ReplaceStep.LeftoversCleaned);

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
        reached(ReplaceStep.PartialCreated);

        string? current = null;
        try
        {
            var first = true;
            foreach (var (path, text) in files)
            {
                current = path;
                var target = Path.Combine(temporary, path);
                Directory.CreateDirectory(Path.GetDirectoryName(target)!);
                write(target, text);
                if (first)
                {
                    reached(ReplaceStep.FirstFileWritten);
                    first = false;
                }
            }
        }
        catch (Exception e) when (IsIo(e))
        {
            RemoveOwn(temporary);
            throw new Failure($"cannot write '{Path.Combine(folder, current ?? "")}': {e.Message}; the previous output is unchanged");
        }
        reached(ReplaceStep.AllFilesWritten);

        // Something written into the output during the run would go with the previous output.
        if (Directory.Exists(full) && Foreign(full) is { } other)
        {
            RemoveOwn(temporary);
            throw new Failure($"cannot replace '{folder}': {other} appeared in it during the run; nothing was replaced or removed");
        }

        string old;
        try
        {
            old = Swap(full, temporary, Path.Combine(parent, $"{name}.previous-{stamp}"), reached, noExchange);
        }
        catch (Exception e) when (IsIo(e))
        {
            RemoveOwn(temporary);
            throw new Failure($"cannot put the new output in place of '{folder}': {e.Message}; the previous output is unchanged");
        }
        reached(ReplaceStep.Swapped);
        if (old.Length == 0)
        {
            reached(ReplaceStep.Finished);
            return null;
        }
        if (RemoveOwn(old, () => reached(ReplaceStep.FirstOldFileRemoved), out var problem, out var foreign))
        {
            reached(ReplaceStep.Finished);
            return null;
        }
        if (foreign)
        {
            throw new Failure($"the new output is in '{folder}', but the previous one was kept in '{old}': {problem}");
        }
        return $"the previous output, moved to '{old}', could not be removed: {problem}";
    }

    /// <summary>Puts <paramref name="temporary"/> in place of <paramref name="full"/> and returns
    /// where the previous output now is ("" when there was none).</summary>
    private static string Swap(string full, string temporary, string aside, Action<ReplaceStep> reached, bool noExchange)
    {
        if (!Directory.Exists(full))
        {
            Directory.Move(temporary, full);  // one rename: the output appears whole
            return "";
        }
        if (DirectoryExchange.Available(noExchange) && DirectoryExchange.TryExchange(temporary, full))
        {
            return temporary;  // it now holds the previous output
        }
        Directory.Move(full, aside);
        reached(ReplaceStep.PreviousMovedAside);
        try
        {
            Directory.Move(temporary, full);
        }
        catch (Exception e) when (IsIo(e))
        {
            try
            {
                Directory.Move(aside, full);
            }
            catch (Exception again) when (IsIo(again))
            {
                throw new Failure($"cannot put the new output in place of '{full}': {e.Message}; the previous output is kept in '{aside}', and the next run moves it back");
            }
            throw;
        }
        return aside;
    }

    /// <summary>Finishes what killed runs left: a previous output moved aside with no output in its
    /// place goes back (the newest, should there be several), then every leftover folder of this
    /// program goes. A leftover that holds anything else stops the run.</summary>
    private static void CompleteEarlierRuns(string folder, string full, string parent, string name)
    {
        if (!Directory.Exists(parent))
        {
            return;
        }
        try
        {
            var previous = Directory.GetDirectories(parent, $"{name}.previous-*");
            if (!Directory.Exists(full) && previous.Length > 0)
            {
                var newest = previous.OrderByDescending(Directory.GetLastWriteTimeUtc).First();
                Directory.Move(newest, full);
            }
            var leftovers = Directory.GetDirectories(parent, $"{name}.previous-*")
                .Concat(Directory.GetDirectories(parent, $"{name}.partial-*"));
            foreach (var leftover in leftovers)
            {
                if (!RemoveOwn(leftover, () => { }, out var problem, out _))
                {
                    throw new Failure($"cannot clean up '{leftover}', left by an earlier run of '{folder}': {problem}; move it away or remove it");
                }
            }
        }
        catch (Exception e) when (IsIo(e))
        {
            throw new Failure($"cannot clean up what an earlier run of '{folder}' left: {e.Message}");
        }
    }

    private static string Full(string folder) => Path.TrimEndingDirectorySeparator(Path.GetFullPath(folder));

    private static bool IsPicture(string file) => Path.GetExtension(file) == ".svg";

    private static bool IsLink(string path) => new FileInfo(path).LinkTarget is not null;

    /// <summary>The first entry of <paramref name="folder"/> this program does not write, or null:
    /// it writes index.html and SVG files at the top and SVG files in frames/, none a link.</summary>
    private static string? Foreign(string folder)
    {
        foreach (var file in Directory.EnumerateFiles(folder))
        {
            if (!(Path.GetFileName(file) == "index.html" || IsPicture(file)) || IsLink(file))
            {
                return $"'{Path.GetFileName(file)}'";
            }
        }
        foreach (var sub in Directory.EnumerateDirectories(folder))
        {
            if (Path.GetFileName(sub) != "frames" || IsLink(sub))
            {
                return $"'{Path.GetFileName(sub)}/'";
            }
            if (Directory.EnumerateDirectories(sub).FirstOrDefault() is { } deeper)
            {
                return $"'frames/{Path.GetFileName(deeper)}/'";
            }
            if (Directory.EnumerateFiles(sub).FirstOrDefault(f => !IsPicture(f) || IsLink(f)) is { } file)
            {
                return $"'frames/{Path.GetFileName(file)}'";
            }
        }
        return null;
    }

    /// <summary>Removes a folder of this program's own writing file by file; false, with the reason,
    /// when it holds anything else (checked right before the first removal) or cannot be removed.
    /// Folders are removed without recursion, so a file that appears meanwhile is never removed.</summary>
    private static bool RemoveOwn(string folder, Action firstRemoved, out string problem, out bool foreign)
    {
        problem = "";
        foreign = false;
        try
        {
            if (Foreign(folder) is { } other)
            {
                problem = $"it holds {other}, which this program did not write";
                foreign = true;
                return false;
            }
            var first = true;
            var frames = Path.Combine(folder, "frames");
            var files = Directory.Exists(frames) ? Directory.GetFiles(frames) : [];
            foreach (var file in files.Concat(Directory.GetFiles(folder)))
            {
                File.Delete(file);
                if (first)
                {
                    firstRemoved();
                    first = false;
                }
            }
            if (Directory.Exists(frames))
            {
                Directory.Delete(frames, recursive: false);
            }
            Directory.Delete(folder, recursive: false);
            return true;
        }
        catch (Exception e) when (IsIo(e))
        {
            problem = e.Message;
            return false;
        }
    }

    /// <summary>Removes a partial folder of this run after a failure; what it cannot remove stays
    /// for the next run to clean up.</summary>
    private static void RemoveOwn(string folder) => RemoveOwn(folder, () => { }, out _, out _);

    private static bool IsIo(Exception e) => e is IOException or UnauthorizedAccessException or NotSupportedException or ArgumentException;
}
