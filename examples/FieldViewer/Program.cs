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
await viewer.StartAsync();
if (!System.Net.IPAddress.IsLoopback(options.Address))
{
    Console.WriteLine($"Listening on {options.Address}: other machines can reach this viewer.");
}
Console.WriteLine($"Field viewer: {viewer.Url}  (Ctrl-C stops it)");
await viewer.WaitForShutdownAsync();
return 0;
