using System.Buffers;
using System.Buffers.Binary;
using System.Drawing;
using System.Runtime.InteropServices;
using System.Text.Json;

namespace FieldViewer;

/// <summary>
/// Lays out one frame as a binary message: a little-endian 32-bit length, that many bytes of a
/// UTF-8 JSON header (the scalars, and the name and length of each array in order), padding to a
/// multiple of four, then the arrays one after the other, each 32-bit floats or, where the header
/// gives its type as "i32", 32-bit integers. The page reads each array as a Float32Array or an
/// Int32Array over the message, without copying.
/// </summary>
/// <remarks>One writer per session: its buffers are reused from frame to frame.</remarks>
internal sealed class FrameWriter
{
    private readonly ArrayBufferWriter<byte> header_ = new(4096);
    private readonly ArrayBufferWriter<byte> message_ = new(64 * 1024);
    private readonly List<(string Name, object Data, int Floats)> arrays_ = [];
    private readonly Utf8JsonWriter json_;

    public FrameWriter()
    {
        json_ = new Utf8JsonWriter(header_);
    }

    /// <summary>The header under construction: the caller writes properties into its open object.</summary>
    public Utf8JsonWriter Header => json_;

    public void Begin()
    {
        header_.ResetWrittenCount();
        json_.Reset(header_);
        arrays_.Clear();
        json_.WriteStartObject();
    }

    public void Add(string name, float[] data) => arrays_.Add((name, data, data.Length));

    public void Add(string name, PointF[] data) => arrays_.Add((name, data, 2 * data.Length));

    public void Add(string name, float[] data, int floats) => arrays_.Add((name, data, floats));

    /// <summary>The floats of a list, read when the frame is finished.</summary>
    public void Add(string name, List<float> data) => arrays_.Add((name, data, data.Count));

    /// <summary>An array of 32-bit integers, such as the starts of polylines.</summary>
    public void Add(string name, int[] data, int count) => arrays_.Add((name, data, count));

    /// <summary>Whether every array value is finite.</summary>
    public bool AllFinite()
    {
        foreach (var (_, data, floats) in arrays_)
        {
            if (data is int[])
            {
                continue;
            }
            foreach (var x in Floats(data, floats))
            {
                if (!float.IsFinite(x))
                {
                    return false;
                }
            }
        }
        return true;
    }

    /// <summary>Closes the header and returns the whole message, valid until the next Begin.</summary>
    public ReadOnlyMemory<byte> Finish()
    {
        json_.WriteStartArray("arrays");
        foreach (var (name, data, floats) in arrays_)
        {
            json_.WriteStartObject();
            json_.WriteString("name", name);
            json_.WriteString("type", data is int[] ? "i32" : "f32");
            json_.WriteNumber("length", floats);
            json_.WriteEndObject();
        }
        json_.WriteEndArray();
        json_.WriteEndObject();
        json_.Flush();

        message_.ResetWrittenCount();
        var headerBytes = header_.WrittenSpan;
        BinaryPrimitives.WriteInt32LittleEndian(message_.GetSpan(4), headerBytes.Length);
        message_.Advance(4);
        message_.Write(headerBytes);
        var padding = (4 - (4 + headerBytes.Length) % 4) % 4;
        message_.GetSpan(padding)[..padding].Fill((byte)' ');
        message_.Advance(padding);
        foreach (var (_, data, floats) in arrays_)
        {
            var bytes = data is int[] ints ? MemoryMarshal.AsBytes(ints.AsSpan(0, floats)) : MemoryMarshal.AsBytes(Floats(data, floats));
            if (!BitConverter.IsLittleEndian)
            {
                throw new PlatformNotSupportedException("frames are laid out for little-endian machines");
            }
            message_.Write(bytes);
        }
        return message_.WrittenMemory;
    }

    private static ReadOnlySpan<float> Floats(object data, int floats) => data switch
    {
        float[] f => f.AsSpan(0, floats),
        List<float> l => CollectionsMarshal.AsSpan(l)[..floats],
        PointF[] p => MemoryMarshal.Cast<PointF, float>(p.AsSpan()),
        _ => throw new ArgumentException("a frame array is float[], List<float> or PointF[]", nameof(data)),
    };
}
