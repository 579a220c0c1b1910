using System.Text;
using System.Text.Json;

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
        var copy = CopyOf(runs["defaults"].Folder);
        try
        {
            File.Delete(Path.Combine(copy, "frames", "charge-005.svg"));
            var report = Browser.Open(WithScript(copy, "noSuchFunction();"));
            Assert.Equal("loaded", report.State);
            Assert.Equal("frames/charge-005.svg", report.BrokenImages);
            Assert.Contains("noSuchFunction", report.Errors);
        }
        finally
        {
            Directory.Delete(copy, recursive: true);
        }
    }

    /// <summary>The slider, moved in the page as a user moves it, shows in every animated view the
    /// same fraction of that view's own period, and each view says which time that is.</summary>
    [Fact]
    public void SliderShowsTheSameFractionOfEachViewsPeriod()
    {
        var run = runs["defaults"];
        var o = run.Options;
        var copy = CopyOf(run.Folder);
        var report = Browser.Attributes(WithScript(copy, """
            var slider = document.getElementById('frame');
            var rows = [];
            [0, 1, Math.floor((Number(slider.max) + 1) / 2), Number(slider.max)].forEach(function (k) {
              slider.value = String(k);
              slider.dispatchEvent(new Event('input'));
              var row = { k: k, label: document.getElementById('frame-label').textContent, stacks: [] };
              document.querySelectorAll('.frames').forEach(function (stack) {
                var shown = Array.prototype.filter.call(stack.querySelectorAll('img'), function (i) { return !i.hidden; });
                row.stacks.push({
                  shown: shown.length, src: shown[0].getAttribute('src'), frame: Number(shown[0].getAttribute('data-frame')),
                  time: Number(shown[0].getAttribute('data-time')), period: Number(shown[0].getAttribute('data-period')),
                  caption: stack.querySelector('figcaption').textContent
                });
              });
              rows.push(row);
            });
            document.documentElement.setAttribute('data-slider', JSON.stringify(rows));
            """));
        Directory.Delete(copy, recursive: true);
        using var json = JsonDocument.Parse(report["data-slider"]);
        Assert.Equal(4, json.RootElement.GetArrayLength());
        foreach (var row in json.RootElement.EnumerateArray())
        {
            var k = row.GetProperty("k").GetInt32();
            Assert.Equal($"{k}/{o.Frames} T", row.GetProperty("label").GetString());
            var stacks = row.GetProperty("stacks").EnumerateArray().ToList();
            Assert.Equal(3, stacks.Count);
            foreach (var stack in stacks)
            {
                var src = stack.GetProperty("src").GetString()!;
                var period = 2 * Math.PI / (src.Contains("charge") ? o.ChargeFrequency : o.WaveFrequency);
                var time = o.Time + k * period / o.Frames;
                Assert.Equal(1, stack.GetProperty("shown").GetInt32());
                Assert.Equal(k, stack.GetProperty("frame").GetInt32());
                Assert.Equal(period, stack.GetProperty("period").GetDouble(), 12);
                Assert.Equal(time, stack.GetProperty("time").GetDouble(), 12);
                var caption = stack.GetProperty("caption").GetString()!;
                Assert.Contains($"t = {Format.Value(time)} ", caption);
                Assert.Contains($"period T = {Format.Value(period)}", caption);
            }
        }
    }

    /// <summary>Every picture of both runs, laid out by the browser: no text runs into another or
    /// off the picture, and none sits on a drawn value (an arrow, a marker, a line of data).</summary>
    [Fact]
    public void LabelsNeitherOverlapNorSitOnData()
    {
        var pictures = new[] { runs["defaults"], runs["options"] }
            .SelectMany(run => Directory.GetFiles(run.Folder, "*.svg", SearchOption.AllDirectories).Order()
                .Select(file => (Path.GetRelativePath(Path.GetDirectoryName(run.Folder)!, file), File.ReadAllText(file))))
            .ToList();
        var problems = LayoutProblems(pictures, out var texts);
        Assert.True(texts > 10 * pictures.Count, $"{texts} texts measured");
        Assert.True(problems.Count == 0, string.Join("\n", problems));
    }

    /// <summary>The check above on a picture made to fail it, or it proves nothing.</summary>
    [Fact]
    public void LayoutCheckSeesOverlapsAndLabelsOnData()
    {
        const string picture = """
            <?xml version="1.0" encoding="UTF-8"?>
            <svg xmlns="http://www.w3.org/2000/svg" width="300" height="200" viewBox="0 0 300 200">
            <text x="10" y="30" font-size="12">first label</text>
            <text x="40" y="34" font-size="12">second label</text>
            <path data-series="arrow" d="M100 100L200 100" stroke="red"/>
            <text x="120" y="104" font-size="12">on the arrow</text>
            <text x="280" y="150" font-size="12">cut off</text>
            <text x="10" y="180" font-size="12">clear</text>
            </svg>
            """;
        var problems = LayoutProblems([("fixture.svg", picture)], out var texts);
        Assert.Equal(5, texts);
        Assert.Equal(
            ["fixture.svg: 'cut off' runs off the picture", "fixture.svg: 'first label' overlaps 'second label'", "fixture.svg: 'on the arrow' sits on arrow"],
            problems.Order());
    }

    /// <summary>Lays the pictures out inline in one page of the browser and reports what the check finds.</summary>
    private static List<string> LayoutProblems(IEnumerable<(string Name, string Svg)> pictures, out int texts)
    {
        var page = new StringBuilder("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>\n");
        var count = 0;
        foreach (var (name, text) in pictures)
        {
            var svg = text[text.IndexOf("<svg ", StringComparison.Ordinal)..];
            page.Append(svg.Replace("<svg ", $"<svg data-file=\"{name}\" ")).Append('\n');
            count++;
        }
        page.Append("<script>\n").Append(LayoutCheck).Append("\n</script>\n</body></html>\n");
        var folder = ProgramRun.NewFolder();
        try
        {
            var path = Path.Combine(folder, "layout.html");
            File.WriteAllText(path, page.ToString());
            var report = Browser.Attributes(path);
            Assert.Equal(count.ToString(System.Globalization.CultureInfo.InvariantCulture), report.GetValueOrDefault("data-pictures"));
            texts = int.Parse(report["data-texts"], System.Globalization.CultureInfo.InvariantCulture);
            return report["data-problems"].Split(" | ", StringSplitOptions.RemoveEmptyEntries).ToList();
        }
        finally
        {
            Directory.Delete(folder, recursive: true);
        }
    }

    /// <summary>Measures with the browser's own text boxes; a drawn value is sampled every pixel
    /// along its outline. Half a pixel of slack for anti-aliasing.</summary>
    private const string LayoutCheck = """
        (function () {
          var problems = {}, texts = 0, pictures = 0, e = 0.5;
          function report(text) { problems[text] = true; }
          document.querySelectorAll('svg').forEach(function (svg) {
            pictures++;
            var name = svg.getAttribute('data-file');
            var w = svg.viewBox.baseVal.width, h = svg.viewBox.baseVal.height;
            var boxes = Array.prototype.map.call(svg.querySelectorAll('text'), function (t) {
              var b = t.getBBox();
              return { text: t.textContent, l: b.x, r: b.x + b.width, t: b.y, b: b.y + b.height };
            });
            texts += boxes.length;
            boxes.forEach(function (a, i) {
              if (a.l < -e || a.t < -e || a.r > w + e || a.b > h + e) report(name + ": '" + a.text + "' runs off the picture");
              for (var j = i + 1; j < boxes.length; j++) {
                var b = boxes[j];
                if (a.l < b.r - e && b.l < a.r - e && a.t < b.b - e && b.t < a.b - e) report(name + ": '" + a.text + "' overlaps '" + b.text + "'");
              }
            });
            svg.querySelectorAll('[data-series]').forEach(function (element) {
              var shapes = element instanceof SVGGeometryElement ? [element]
                : Array.prototype.filter.call(element.querySelectorAll('*'), function (c) { return c instanceof SVGGeometryElement; });
              shapes.forEach(function (shape) {
                var length = shape.getTotalLength(), steps = Math.max(1, Math.ceil(length));
                for (var k = 0; k <= steps; k++) {
                  var p = shape.getPointAtLength(length * k / steps);
                  boxes.forEach(function (a) {
                    if (p.x > a.l + e && p.x < a.r - e && p.y > a.t + e && p.y < a.b - e) report(name + ": '" + a.text + "' sits on " + element.getAttribute('data-series'));
                  });
                }
              });
            });
          });
          var root = document.documentElement;
          root.setAttribute('data-pictures', String(pictures));
          root.setAttribute('data-texts', String(texts));
          root.setAttribute('data-problems', Object.keys(problems).join(' | '));
        })();
        """;

    private static string CopyOf(string source)
    {
        var copy = ProgramRun.NewFolder();
        foreach (var file in Directory.GetFiles(source, "*", SearchOption.AllDirectories))
        {
            var target = Path.Combine(copy, Path.GetRelativePath(source, file));
            Directory.CreateDirectory(Path.GetDirectoryName(target)!);
            File.Copy(file, target);
        }
        return copy;
    }

    /// <summary>Adds <paramref name="script"/> to the page in <paramref name="folder"/>, to run after the page's own; returns the page.</summary>
    private static string WithScript(string folder, string script)
    {
        var page = Path.Combine(folder, "index.html");
        File.WriteAllText(page, File.ReadAllText(page).Replace("</body>", $"<script>\n{script}\n</script>\n</body>"));
        return page;
    }
}
