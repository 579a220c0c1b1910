using System.Net.Sockets;
using FieldViewer;

if (!ServerOptions.TryParse(args, out var options, out var error))
{
    Console.Error.WriteLine($"FieldViewer: {error}");
    return 2;
}
if (options.ShowHelp)
{
    Console.WriteLine(ServerOptions.HelpText);
    return 0;
}

await using var viewer = ViewerApp.Create(options);
try
{
    await viewer.StartAsync();
}
catch (IOException e) when (BindFailure(e) is { } socket)
{
    var why = socket.SocketErrorCode == SocketError.AddressAlreadyInUse
        ? "is in use (another viewer?); choose another with --port N"
        : $"cannot be listened on: {socket.Message}";
    Console.Error.WriteLine($"FieldViewer: {options.Address}:{options.Port} {why}");
    return 2;
}
if (!System.Net.IPAddress.IsLoopback(options.Address))
{
    Console.WriteLine($"Listening on {options.Address}: other machines can reach this viewer.");
}
Console.WriteLine($"Field viewer: {viewer.Url}  (Ctrl-C stops it)");
await viewer.WaitForShutdownAsync();
return 0;

// The socket error under Kestrel's bind failure, if that is what stopped the start.
static SocketException? BindFailure(Exception e)
{
    for (Exception? inner = e; inner is not null; inner = inner.InnerException)
    {
        if (inner is SocketException socket)
        {
            return socket;
        }
    }
    return null;
}
