using System.Globalization;
using System.Net;
using System.Text;

namespace FieldViews;

/// <summary>Writes index.html: every picture as an &lt;img&gt; of a file beside it, so the page works
/// opened from disk with no network. The frames of an animated view are all on the page, stacked,
/// and one slider (with a play button) shows one frame of each stack at a time. Views move through
/// periods of different length, so the slider sets the fraction of each view's own period, and each
/// view states its period and the time it shows.</summary>
internal static class PageWriter
{
    public static string Render(IReadOnlyList<PageSection> sections, int frames)
    {
        var html = new StringBuilder();
        html.Append("""
            <!DOCTYPE html>
            <html lang="en">
            <head>
            <meta charset="utf-8">
            <title>Velora field views</title>
            <script>
            // Records script errors and whether every picture loaded, as attributes of <html>, so the
            // page can say it came up whole (the test suite reads them through a headless browser).
            (function () {
              var errors = [];
              var root = document.documentElement;
              function note(text) { errors.push(text); root.setAttribute('data-errors', errors.join(' | ')); }
              window.addEventListener('error', function (e) {
                var t = e.target;
                note(t && t !== window && t.tagName ? 'failed to load ' + (t.getAttribute('src') || t.tagName) : String(e.message));
              }, true);
              window.addEventListener('unhandledrejection', function (e) { note('unhandled rejection: ' + String(e.reason)); });
              window.addEventListener('load', function () {
                var images = Array.prototype.slice.call(document.images);
                var broken = images.filter(function (i) { return !i.complete || i.naturalWidth === 0; });
                root.setAttribute('data-images', String(images.length));
                root.setAttribute('data-broken-images', broken.map(function (i) { return i.getAttribute('src'); }).join(' '));
                root.setAttribute('data-errors', errors.join(' | '));
                root.setAttribute('data-page-state', 'loaded');
              });
            })();
            </script>
            <style>
            body { font-family: "DejaVu Sans", Verdana, Arial, sans-serif; margin: 1.5rem auto; max-width: 1300px; color: #222; padding: 0 1rem; }
            h1 { font-size: 1.5rem; margin-bottom: 0.2rem; }
            h2 { font-size: 1.15rem; margin: 2rem 0 0.3rem; }
            p { margin: 0.3rem 0 0.8rem; color: #444; }
            .row { display: flex; flex-wrap: wrap; gap: 1rem; align-items: flex-start; }
            figure { margin: 0; }
            .row > figure:not(:only-child) { flex: 1 1 0; min-width: 280px; }
            figure img { display: block; max-width: 100%; height: auto; border: 1px solid #ddd; }
            figure img[hidden] { display: none; }
            figcaption { font-size: 0.85rem; color: #555; margin-top: 0.2rem; }
            .time { position: sticky; top: 0; background: #f6f6f6; border: 1px solid #ddd; padding: 0.5rem 0.8rem; z-index: 1; display: flex; gap: 1rem; align-items: center; }
            .time input { flex: 1; }
            .periods { font-size: 0.9rem; }
            </style>
            </head>
            <body>
            <h1>Velora field views</h1>
            <p>An oscillating electric dipole and an oscillating point charge, drawn from the library's results.</p>

            """);
        var periods = string.Join(" · ", sections
            .Select(s => (s.Title, Frame: s.Figures.Where(f => f.Frames.Count > 1).Select(f => f.Frames[0]).FirstOrDefault()))
            .Where(s => s.Frame?.Period is not null)
            .Select(s => $"{s.Title}: T = {Format.Value(s.Frame!.Period!.Value)}"));
        html.Append($"""
            <div class="time">
            <button id="play" type="button">Play</button>
            <label for="frame">Fraction of each view's period</label>
            <input id="frame" type="range" min="0" max="{frames - 1}" value="0" step="1">
            <span id="frame-label">0/{frames} T</span>
            </div>
            <p class="periods">Each animated view runs through its own period T = 2π/ω from t₀ = the start time; the slider sets the same fraction of each. {E(periods)}</p>

            """);
        foreach (var section in sections)
        {
            html.Append($"<h2>{E(section.Title)}</h2>\n<p>{E(section.Description)}</p>\n<div class=\"row\">\n");
            foreach (var figure in section.Figures)
            {
                var pictures = figure.Frames;
                html.Append(pictures.Count > 1 ? "<figure class=\"frames\">\n" : "<figure>\n");
                for (var k = 0; k < pictures.Count; k++)
                {
                    var p = pictures[k];
                    var timing = p.Time is { } t && p.Period is { } period
                        ? $" data-frame=\"{k}\" data-time=\"{t.ToString("R", CultureInfo.InvariantCulture)}\" data-period=\"{period.ToString("R", CultureInfo.InvariantCulture)}\""
                        : "";
                    html.Append($"<img src=\"{E(p.Path)}\" alt=\"{E(section.Title)}, {E(p.Caption)}\" data-caption=\"{E(p.Caption)}\"{timing}{(k == 0 ? "" : " hidden")}>\n");
                }
                html.Append($"<figcaption>{E(pictures[0].Caption)}</figcaption>\n</figure>\n");
            }
            html.Append("</div>\n");
        }
        html.Append("""
            <script>
            (function () {
              var slider = document.getElementById('frame');
              var label = document.getElementById('frame-label');
              var play = document.getElementById('play');
              var stacks = Array.prototype.slice.call(document.querySelectorAll('.frames'));
              var count = Number(slider.max) + 1;
              var timer = null;
              function show(k) {
                slider.value = String(k);
                label.textContent = k + '/' + count + ' T';
                stacks.forEach(function (stack) {
                  var images = stack.querySelectorAll('img');
                  images.forEach(function (img, i) { img.hidden = i !== k; });
                  stack.querySelector('figcaption').textContent = images[k].getAttribute('data-caption');
                });
              }
              slider.addEventListener('input', function () { show(Number(slider.value)); });
              play.addEventListener('click', function () {
                if (timer !== null) { clearInterval(timer); timer = null; play.textContent = 'Play'; return; }
                play.textContent = 'Pause';
                timer = setInterval(function () { show((Number(slider.value) + 1) % count); }, 150);
              });
              show(0);
            })();
            </script>
            </body>
            </html>

            """);
        return html.ToString();
    }

    private static string E(string text) => WebUtility.HtmlEncode(text);
}
