using System.Net.WebSockets;
using System.Threading.Channels;

namespace FieldViewer;

/// <summary>
/// One browser session over its socket. A reader takes requests off the socket and keeps at most
/// the two newest waiting; a single worker computes them in turn with the session's wrappers, when
/// the server's <see cref="FrameScheduler"/> gives it its turn, and sends each frame.
/// The page has at most two requests unanswered (a second during Play, when an answer would come
/// too late for the next display frame), so each is answered, in order; a client that sends more
/// has the oldest waiting one dropped rather than queued, and the wrappers are used by one thread
/// at a time. The wrappers are disposed when
/// the socket closes, when the page stays silent for the idle timeout, or when the server stops.
/// </summary>
internal sealed class SessionConnection(WebSocket socket, SessionRegistry sessions)
{
    private readonly SessionLimits limits_ = sessions.Limits;
    private readonly SemaphoreSlim send_ = new(1, 1);
    private readonly FrameScheduler scheduler_ = sessions.Scheduler;
    private int working_;        // 1 while the worker computes or sends a frame
    private long answeredAt_ = Environment.TickCount64;   // when the last frame was sent, in ms

    public async Task RunAsync(CancellationToken stopping)
    {
        using var session = new ViewerSession();
        using var ending = CancellationTokenSource.CreateLinkedTokenSource(stopping);
        var requests = Channel.CreateBounded<byte[]>(new BoundedChannelOptions(MaxWaiting)
        {
            FullMode = BoundedChannelFullMode.DropOldest,
            SingleReader = true,
            SingleWriter = true,
        });
        var share = scheduler_.Join();
        var worker = Task.Run(() => WorkAsync(session, share, requests.Reader, ending.Token), CancellationToken.None);
        try
        {
            await ReadAsync(requests, ending.Token);
        }
        finally
        {
            requests.Writer.TryComplete();
            await ending.CancelAsync();
            await worker;
            // Its place in the turns goes with it, so a session that ends leaves no credit behind.
            scheduler_.Leave(share);
        }
    }

    private async Task ReadAsync(Channel<byte[]> channel, CancellationToken ending)
    {
        var buffer = new byte[limits_.MaxMessageBytes];
        var requests = channel.Reader;
        try
        {
            while (socket.State == WebSocketState.Open)
            {
                var length = 0;
                ValueWebSocketReceiveResult received;
                do
                {
                    if (length == buffer.Length)
                    {
                        await CloseAsync(SessionCloses.TooBig, $"a request holds at most {buffer.Length} bytes");
                        return;
                    }
                    // A cancelled receive aborts the socket, so silence is timed beside the
                    // receive: the page is then told why in a close it can read, and reconnects
                    // when it is used again.
                    // A session waiting for its frame is not idle, however long the frame takes.
                    // Silence counts from the last answer, not from the request before it, so a frame
                    // slower than the timeout does not close a page that asks again at once.
                    var receiving = socket.ReceiveAsync(buffer.AsMemory(length), ending).AsTask();
                    var wait = limits_.IdleTimeout;
                    while (length == 0 && await Task.WhenAny(receiving, Task.Delay(wait, ending)) != receiving)
                    {
                        ending.ThrowIfCancellationRequested();
                        var busy = requests.Count != 0 || Volatile.Read(ref working_) != 0;
                        var silent = TimeSpan.FromMilliseconds(Environment.TickCount64 - Interlocked.Read(ref answeredAt_));
                        wait = busy ? limits_.IdleTimeout : limits_.IdleTimeout - silent;
                        if (!busy && wait <= TimeSpan.Zero)
                        {
                            await CloseAsync(SessionCloses.Idle, $"idle: no request for {limits_.IdleTimeout.TotalSeconds:0} s");
                            await Task.WhenAny(receiving, Task.Delay(TimeSpan.FromSeconds(5), ending));
                            return;
                        }
                    }
                    received = await receiving;
                    length += received.Count;
                }
                while (!received.EndOfMessage && received.MessageType != WebSocketMessageType.Close);
                if (received.MessageType == WebSocketMessageType.Close)
                {
                    await CloseAsync(WebSocketCloseStatus.NormalClosure, "");
                    return;
                }
                if (received.MessageType != WebSocketMessageType.Text)
                {
                    await CloseAsync(SessionCloses.NotText, "requests are JSON text");
                    return;
                }
                channel.Writer.TryWrite(buffer.AsSpan(0, length).ToArray());
            }
        }
        catch (OperationCanceledException)
        {
            // The server stops: the socket is aborted and the session ends.
        }
        catch (WebSocketException)
        {
            // The page went away without a closing handshake.
        }
    }

    /// <summary>How many requests of a session wait at most while its frame is computed.</summary>
    public const int MaxWaiting = 2;

    private async Task WorkAsync(ViewerSession session, FrameScheduler.Share share, ChannelReader<byte[]> requests, CancellationToken ending)
    {
        try
        {
            await foreach (var request in requests.ReadAllAsync(ending))
            {
                Volatile.Write(ref working_, 1);
                var (binary, message) = await scheduler_.RunAsync(share, () => session.Handle(request), ending);
                using var sending = CancellationTokenSource.CreateLinkedTokenSource(ending);
                sending.CancelAfter(limits_.SendTimeout);
                await send_.WaitAsync(sending.Token);
                try
                {
                    await socket.SendAsync(message, binary ? WebSocketMessageType.Binary : WebSocketMessageType.Text, true, sending.Token);
                }
                finally
                {
                    session.FrameSent();
                    send_.Release();
                    Interlocked.Exchange(ref answeredAt_, Environment.TickCount64);
                    Volatile.Write(ref working_, 0);
                }
            }
        }
        catch (OperationCanceledException)
        {
        }
        catch (WebSocketException)
        {
        }
    }

    // The reader's closes and the worker's frames take turns: a socket sends one message at a time.
    private async Task CloseAsync(WebSocketCloseStatus status, string reason)
    {
        await send_.WaitAsync();
        try
        {
            await CloseAsync(socket, status, reason);
        }
        finally
        {
            send_.Release();
        }
    }

    /// <summary>Closes the socket's side of the session with a code and a reason, as far as it
    /// goes within a few seconds.</summary>
    public static async Task CloseAsync(WebSocket socket, WebSocketCloseStatus status, string reason)
    {
        try
        {
            using var timeout = new CancellationTokenSource(TimeSpan.FromSeconds(5));
            await socket.CloseOutputAsync(status, reason, timeout.Token);
        }
        catch (Exception e) when (e is WebSocketException or OperationCanceledException)
        {
        }
    }
}
