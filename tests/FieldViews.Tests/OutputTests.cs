using System.Text.RegularExpressions;
using System.Xml.Linq;

namespace FieldViews.Tests;

/// <summary>What the program leaves in its output folder, on its defaults and on one set of options.</summary>
[Collection(RunsCollection.Name)]
public sealed partial class OutputTests(Runs runs)
{
    [Theory]
    [InlineData("defaults")]
    [InlineData("options")]
    public void PrintsThePagesLinkAndLeavesNothingBesideTheOutput(string name)
    {
        var run = runs[name];
        Assert.Equal("", run.Result.Stderr);
        Assert.Equal(0, run.Result.ExitCode);

        var line = Assert.Single(run.Result.StdoutLines);
        var link = line.Split(' ').Last();
        Assert.StartsWith("file:///", link);
        Assert.Equal(Path.GetFullPath(Path.Combine(run.Folder, "index.html")), new Uri(link).LocalPath);
        Assert.Contains($"{SvgFiles(run).Count} pictures", line);

        // The temporary folder and the previous output are gone.
        Assert.Equal([run.Folder], Directory.GetFileSystemEntries(Path.GetDirectoryName(run.Folder)!));
    }

    [Theory]
    [InlineData("defaults")]
    [InlineData("options")]
    public void EverySvgIsXmlWithNumbersABrowserReads(string name)
    {
        var run = runs[name];
        var svgs = SvgFiles(run);
        Assert.NotEmpty(svgs);
        foreach (var file in svgs)
        {
            var svg = XDocument.Load(Path.Combine(run.Folder, file));
            Assert.Equal(Svg.Ns + "svg", svg.Root!.Name);
            foreach (var element in svg.Descendants())
            {
                foreach (var attribute in element.Attributes().Where(a => CoordinateAttributes.Contains(a.Name.LocalName)))
                {
                    Svg.Number(attribute.Value);
                }
                if (element.Name.LocalName == "polyline")
                {
                    Svg.Points(element);
                }
                if (element.Attribute("d") is { } path)
                {
                    Assert.Matches(PathData(), path.Value);
                }
            }
        }
    }

    [Theory]
    [InlineData("defaults")]
    [InlineData("options")]
    public void DrawsOneArrowOrMarkerPerValueTheLibraryReturned(string name)
    {
        var run = runs[name];
        var expected = LibraryCounts.For(run.Options);
        Assert.Equal(expected.Keys.Order(), SvgFiles(run).Order());
        foreach (var (file, series) in expected)
        {
            var drawn = Svg.SeriesCounts(XDocument.Load(Path.Combine(run.Folder, file)));
            Assert.True(series.Where(s => s.Value > 0).All(s => drawn.ContainsKey(s.Key)), $"{file}: a series is missing");
            foreach (var key in series.Keys.Union(drawn.Keys))
            {
                Assert.True(series.GetValueOrDefault(key) == drawn.GetValueOrDefault(key),
                    $"{file}, {key}: the library returned {series.GetValueOrDefault(key)}, the picture draws {drawn.GetValueOrDefault(key)}");
            }
        }
        // Both runs are chosen so that the XY plane meets both surfaces: empty rings would prove nothing.
        Assert.All(new[] { "dipole-xy-phase.svg", "dipole-xy-intensity.svg" }, f => Assert.True(expected[f]["xy-electric"] > 0, f));
    }

    [Theory]
    [InlineData("defaults")]
    [InlineData("options")]
    public void PageShowsEveryPictureFromLocalFilesAndStepsThroughTheFrames(string name)
    {
        var run = runs[name];
        var page = File.ReadAllText(Path.Combine(run.Folder, "index.html"));
        var sources = References().Matches(page).Select(m => m.Groups["url"].Value).ToList();
        Assert.All(sources, source =>
        {
            Assert.DoesNotContain(":", source);
            Assert.False(source.StartsWith('/'), source);
            Assert.True(File.Exists(Path.Combine(run.Folder, source)), $"{source} does not exist");
        });
        Assert.Equal(SvgFiles(run).Order(), sources.Order());

        var stacks = FrameStacks().Matches(page).Select(m => ImageTag().Matches(m.Value).Count).ToList();
        Assert.Equal([run.Options.Frames, run.Options.Frames, run.Options.Frames], stacks);
        Assert.Contains($"max=\"{run.Options.Frames - 1}\"", page);

        // Self-contained pictures: no links, fonts or images from anywhere else.
        Assert.All(SvgFiles(run), file =>
        {
            var svg = XDocument.Load(Path.Combine(run.Folder, file));
            Assert.DoesNotContain(svg.Descendants().SelectMany(e => e.Attributes()), a => a.Name.LocalName == "href" || a.Value.Contains("url("));
        });
    }

    [Fact]
    public void PictureInTheReadmeIsTheDefaultOutput()
    {
        var folder = new DirectoryInfo(AppContext.BaseDirectory);
        while (folder is not null && !Directory.Exists(Path.Combine(folder.FullName, "examples", "FieldViews")))
        {
            folder = folder.Parent;
        }
        Assert.NotNull(folder);
        var committed = File.ReadAllText(Path.Combine(folder.FullName, "docs", "dipole-xz-intensity.svg"));
        var drawn = File.ReadAllText(Path.Combine(runs["defaults"].Folder, "dipole-xz-intensity.svg"));
        Assert.True(committed == drawn, "docs/dipole-xz-intensity.svg is stale: after 'make pictures', copy out/dipole-xz-intensity.svg there");
    }

    private static List<string> SvgFiles(Run run)
        => Directory.GetFiles(run.Folder, "*.svg", SearchOption.AllDirectories)
            .Select(f => Path.GetRelativePath(run.Folder, f).Replace(Path.DirectorySeparatorChar, '/')).ToList();

    private static readonly HashSet<string> CoordinateAttributes = ["x", "y", "x1", "y1", "x2", "y2", "cx", "cy", "r", "width", "height", "stroke-width", "font-size"];

    [GeneratedRegex(@"^(?:[MLZ]|-?\d+(?:\.\d+)?|\s)+$")]
    private static partial Regex PathData();

    [GeneratedRegex("""(?:src|href)="(?<url>[^"]*)"|url\((?<url>[^)]*)\)""")]
    private static partial Regex References();

    [GeneratedRegex("""<figure class="frames">.*?</figure>""", RegexOptions.Singleline)]
    private static partial Regex FrameStacks();

    [GeneratedRegex("<img ")]
    private static partial Regex ImageTag();
}
