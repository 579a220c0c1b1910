namespace FieldViewer.Tests;

/// <summary>The viewer on an ephemeral loopback port, in this process, for the whole test class.</summary>
public sealed class ServerFixture : IAsyncLifetime
{
    private ViewerApp? app_;

    internal ViewerApp App => app_ ?? throw new InvalidOperationException("the server has not started");

    public Uri Url => new(App.Url);

    public Uri Socket => new(App.Url.Replace("http://", "ws://") + "ws");

    internal SessionRegistry Sessions => App.Sessions;

    internal static SessionLimits Limits { get; } = new() { IdleTimeout = TimeSpan.FromSeconds(6) };

    public async Task InitializeAsync()
    {
        app_ = ViewerApp.Create(new ServerOptions { Port = 0 }, Limits);
        await app_.StartAsync();
    }

    public async Task DisposeAsync()
    {
        if (app_ is not null)
        {
            await app_.DisposeAsync();
        }
    }

    /// <summary>Waits until no session is open and returns the native live-object count then.</summary>
    public long SettledLiveCount(long expected) => NativeObjects.WaitFor(expected, () => Sessions.Open == 0);
}
