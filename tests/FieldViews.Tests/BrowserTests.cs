namespace FieldViews.Tests;

/// <summary>The default page in a real browser, opened from disk.</summary>
[Collection(RunsCollection.Name)]
public sealed class BrowserTests(Runs runs)
{
    [Fact]
    public void DefaultPageLoadsEveryPictureWithoutErrors()
    {
        var folder = runs["defaults"].Folder;
        var report = Browser.Open(Path.Combine(folder, "index.html"));
        Assert.Equal("loaded", report.State);
        Assert.Equal("", report.Errors);
        Assert.Equal("", report.BrokenImages);
        Assert.Equal(Directory.GetFiles(folder, "*.svg", SearchOption.AllDirectories).Length, report.Images);
    }

    /// <summary>The same check on a copy with a picture missing and a failing script must complain,
    /// or the check above proves nothing.</summary>
    [Fact]
    public void BrowserCheckSeesAMissingPictureAndAScriptError()
    {
        var copy = ProgramRun.NewFolder();
        try
        {
            var source = runs["defaults"].Folder;
            foreach (var file in Directory.GetFiles(source, "*", SearchOption.AllDirectories))
            {
                var target = Path.Combine(copy, Path.GetRelativePath(source, file));
                Directory.CreateDirectory(Path.GetDirectoryName(target)!);
                File.Copy(file, target);
            }
            File.Delete(Path.Combine(copy, "frames", "charge-005.svg"));
            var page = Path.Combine(copy, "index.html");
            File.WriteAllText(page, File.ReadAllText(page).Replace("</body>", "<script>noSuchFunction();</script>\n</body>"));

            var report = Browser.Open(page);
            Assert.Equal("loaded", report.State);
            Assert.Equal("frames/charge-005.svg", report.BrokenImages);
            Assert.Contains("noSuchFunction", report.Errors);
        }
        finally
        {
            Directory.Delete(copy, recursive: true);
        }
    }
}
