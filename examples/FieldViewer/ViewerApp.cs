using System.Net;
using System.Net.WebSockets;
using System.Reflection;
using Microsoft.AspNetCore.Hosting.Server;
using Microsoft.AspNetCore.Hosting.Server.Features;

namespace FieldViewer;

/// <summary>The web application: the page, its two scripts' worth of static text, and the socket
/// over which each browser session asks for frames.</summary>
internal sealed class ViewerApp : IAsyncDisposable
{
    private static readonly Dictionary<string, (string Resource, string ContentType)> Pages = new()
    {
        ["/"] = ("page/index.html", "text/html; charset=utf-8"),
        ["/viewer.js"] = ("page/viewer.js", "text/javascript; charset=utf-8"),
        ["/viewer.css"] = ("page/viewer.css", "text/css; charset=utf-8"),
    };

    private readonly WebApplication app_;

    private ViewerApp(WebApplication app, SessionRegistry sessions)
    {
        app_ = app;
        Sessions = sessions;
    }

    public SessionRegistry Sessions { get; }

    /// <summary>The address the page is served at, with the port actually bound.</summary>
    public string Url =>
        app_.Services.GetRequiredService<IServer>().Features.Get<IServerAddressesFeature>()!.Addresses.First() + "/";

    public static ViewerApp Create(ServerOptions options, SessionLimits? limits = null)
    {
        var builder = WebApplication.CreateSlimBuilder(new WebApplicationOptions { Args = [] });
        builder.Logging.SetMinimumLevel(LogLevel.Warning);
        // A failed start is reported in one line by the program; the host's own report of it
        // would add a stack trace.
        builder.Logging.AddFilter("Microsoft.Extensions.Hosting.Internal.Host", LogLevel.None);
        // Socket buffers the server can let go of when its sessions have ended (MemoryReturn).
        builder.Services.AddSingleton<Microsoft.AspNetCore.Connections.IMemoryPoolFactory<byte>, SocketBufferPool.Factory>();
        builder.WebHost.ConfigureKestrel(k =>
        {
            k.Listen(options.Address, options.Port);
            k.Limits.MaxRequestBodySize = 0;
            k.AddServerHeader = false;
        });
        var app = builder.Build();
        var sessions = new SessionRegistry(limits ?? new SessionLimits());
        var pages = Pages.ToDictionary(p => p.Key, p => (Bytes: ReadResource(p.Value.Resource), p.Value.ContentType));
        // The settings' schema, which the page reads before anything else.
        pages["/settings.json"] = (ViewSettings.SchemaJson(), "application/json; charset=utf-8");

        app.UseWebSockets(new WebSocketOptions { KeepAliveInterval = TimeSpan.FromSeconds(30) });
        var loopbackOnly = IPAddress.IsLoopback(options.Address);
        app.Run(async context =>
        {
            var request = context.Request;
            // On loopback, a name other than the machine's own is a page of another site that
            // had its name resolved to this machine: it gets nothing.
            if (loopbackOnly && !IsLoopbackName(request.Host.Host))
            {
                context.Response.StatusCode = StatusCodes.Status400BadRequest;
                return;
            }
            if (request.Path == "/ws")
            {
                await AcceptSession(context, sessions, app.Lifetime.ApplicationStopping);
                return;
            }
            if (request.Method != HttpMethods.Get && request.Method != HttpMethods.Head
                || !pages.TryGetValue(request.Path.Value ?? "", out var page))
            {
                context.Response.StatusCode = StatusCodes.Status404NotFound;
                return;
            }
            var headers = context.Response.Headers;
            headers.CacheControl = "no-store";
            // The page fetches nothing but itself and its socket.
            headers.ContentSecurityPolicy =
                "default-src 'self'; connect-src 'self'; img-src 'self' data:; style-src 'self'; script-src 'self'";
            headers.XContentTypeOptions = "nosniff";
            context.Response.ContentType = page.ContentType;
            context.Response.ContentLength = page.Bytes.Length;
            if (request.Method == HttpMethods.Get)
            {
                await context.Response.Body.WriteAsync(page.Bytes);
            }
        });
        return new ViewerApp(app, sessions);
    }

    public Task StartAsync() => app_.StartAsync();

    public Task WaitForShutdownAsync() => app_.WaitForShutdownAsync();

    public async ValueTask DisposeAsync()
    {
        await app_.StopAsync();
        await app_.DisposeAsync();
    }

    private static async Task AcceptSession(HttpContext context, SessionRegistry sessions, CancellationToken stopping)
    {
        if (!context.WebSockets.IsWebSocketRequest)
        {
            context.Response.StatusCode = StatusCodes.Status400BadRequest;
            return;
        }
        // A page of another site in the same browser could otherwise open sessions here.
        if (!IsSameOrigin(context.Request))
        {
            context.Response.StatusCode = StatusCodes.Status403Forbidden;
            return;
        }
        if (!sessions.TryReserve())
        {
            // Accepted only to be closed with a reason: a page cannot read an upgrade's refusal.
            using var refused = await context.WebSockets.AcceptWebSocketAsync();
            await SessionConnection.CloseAsync(refused, SessionCloses.Full,
                $"the server is full: {sessions.Limits.MaxSessions} sessions are open");
            return;
        }
        try
        {
            using var socket = await context.WebSockets.AcceptWebSocketAsync();
            await new SessionConnection(socket, sessions).RunAsync(stopping);
        }
        finally
        {
            sessions.Release();
        }
    }

    /// <summary>A browser always sends Origin on a socket upgrade; a non-browser client may omit it.</summary>
    private static bool IsSameOrigin(HttpRequest request)
    {
        var origin = request.Headers.Origin.ToString();
        if (origin.Length == 0)
        {
            return true;
        }
        return Uri.TryCreate(origin, UriKind.Absolute, out var uri)
            && uri.Scheme == "http"
            && string.Equals(uri.Authority, request.Host.Value, StringComparison.OrdinalIgnoreCase);
    }

    private static bool IsLoopbackName(string host) =>
        string.Equals(host, "localhost", StringComparison.OrdinalIgnoreCase)
        || (IPAddress.TryParse(host.Trim('[', ']'), out var address) && IPAddress.IsLoopback(address));

    private static byte[] ReadResource(string name)
    {
        using var stream = Assembly.GetExecutingAssembly().GetManifestResourceStream(name)
            ?? throw new InvalidOperationException($"the page resource {name} is missing from the build");
        using var copy = new MemoryStream();
        stream.CopyTo(copy);
        return copy.ToArray();
    }
}
