using System.Globalization;
using System.Net;

namespace FieldViewer;

/// <summary>The command line: where the viewer listens. Loopback unless an address is named.</summary>
internal sealed record ServerOptions
{
    public const int DefaultPort = 5080;

    public int Port { get; init; } = DefaultPort;
    public IPAddress Address { get; init; } = IPAddress.Loopback;
    public bool ShowHelp { get; init; }

    public const string HelpText =
        """
        Usage: FieldViewer [--port N] [--listen ADDRESS]
          --port N          TCP port, 1 to 65535, or 0 for any free one (default 5080)
          --listen ADDRESS  IP address to listen on (default 127.0.0.1); anything but a loopback
                            address lets other machines use the viewer
          --help            this text
        """;

    /// <summary>Reads the command line. On failure <paramref name="error"/> holds one line.</summary>
    public static bool TryParse(IReadOnlyList<string> args, out ServerOptions options, out string error)
    {
        options = new ServerOptions();
        error = "";
        for (var i = 0; i < args.Count; i++)
        {
            var arg = args[i];
            if (arg is "-h" or "--help")
            {
                options = options with { ShowHelp = true };
                continue;
            }
            var eq = arg.IndexOf('=');
            var name = eq > 0 && arg.StartsWith("--", StringComparison.Ordinal) ? arg[..eq] : arg;
            string? value = eq > 0 && name != arg ? arg[(eq + 1)..] : null;
            if (name is not ("--port" or "--listen"))
            {
                error = $"unknown option '{arg}' (see --help)";
                return false;
            }
            if (value is null)
            {
                if (i + 1 >= args.Count)
                {
                    error = $"{name} needs a value (see --help)";
                    return false;
                }
                value = args[++i];
            }
            if (name == "--port")
            {
                if (!int.TryParse(value, NumberStyles.None, CultureInfo.InvariantCulture, out var port) || port > 65535)
                {
                    error = $"--port must be a whole number from 0 to 65535, not '{value}'";
                    return false;
                }
                options = options with { Port = port };
            }
            else
            {
                if (!IPAddress.TryParse(value, out var address))
                {
                    error = $"--listen must be an IP address such as 127.0.0.1 or 0.0.0.0, not '{value}'";
                    return false;
                }
                options = options with { Address = address };
            }
        }
        return true;
    }
}
