using System.Buffers;
using System.Buffers.Binary;
using System.Drawing;
using System.Runtime.InteropServices;
using System.Text.Json;

namespace FieldViewer;

/// <summary>
/// Lays out one frame as a binary message: a little-endian 32-bit length, that many bytes of a
/// UTF-8 JSON header (a <see cref="FrameHeader"/>, which lists each array's name, type and length
/// in order), padding to a multiple of four, then the arrays one after the other, 32-bit floats or
/// integers as each <see cref="FrameArray{T}"/> says. The page reads each array as a Float32Array
/// or an Int32Array over the message, without copying.
/// </summary>
/// <remarks>One writer per session at a time, taken from a pool shared by all sessions and given
/// back when the session ends (<see cref="Rent"/>, <see cref="Return"/>): its buffers grow to the
/// largest frame and are reused, by this session and by the sessions after it. Each array is copied
/// in when added, so the caller may reuse its own buffer at once.</remarks>
internal sealed class FrameWriter
{
    // Writers beyond these wait for the collector rather than the next session.
    private const int PoolCapacity = 256;
    private static readonly ObjectPool<FrameWriter> Pool = new(PoolCapacity);

    private readonly ArrayBufferWriter<byte> header_ = new(4096);
    private readonly ArrayBufferWriter<byte> body_ = new(64 * 1024);
    private readonly ArrayBufferWriter<byte> message_ = new(64 * 1024);
    private readonly List<ArrayEntry> entries_ = [];
    private readonly Utf8JsonWriter json_;
    private bool finite_ = true;

    private FrameWriter()
    {
        json_ = new Utf8JsonWriter(header_);
    }

    /// <summary>A writer from the shared pool, or a new one.</summary>
    public static FrameWriter Rent() => Pool.Rent(() => new FrameWriter());

    /// <summary>Gives the writer back once its last frame has been sent; it is not used after this.</summary>
    public void Return() => Pool.Return(this);

    /// <summary>Drops the pooled writers, for the collector to take (nothing is open to use them).</summary>
    public static void TrimPool() => Pool.Clear();

    /// <summary>The arrays added since <see cref="Begin"/>, as the header lists them.</summary>
    public IReadOnlyList<ArrayEntry> Arrays => entries_;

    public void Begin()
    {
        body_.ResetWrittenCount();
        entries_.Clear();
        finite_ = true;
    }

    public void Add(FrameArray<float> array, ReadOnlySpan<float> data)
    {
        foreach (var x in data)
        {
            finite_ &= float.IsFinite(x);
        }
        Append(array.Name, array.Type, data);
    }

    public void Add(FrameArray<float> array, float[] data, int count) => Add(array, data.AsSpan(0, count));

    public void Add(FrameArray<float> array, List<float> data) => Add(array, CollectionsMarshal.AsSpan(data));

    public void Add(FrameArray<float> array, PointF[] data) => Add(array, MemoryMarshal.Cast<PointF, float>(data.AsSpan()));

    /// <summary>An array of 32-bit integers, such as the starts of polylines.</summary>
    public void Add(FrameArray<int> array, ReadOnlySpan<int> data) => Append(array.Name, array.Type, data);

    /// <summary>Whether every float added since <see cref="Begin"/> is finite.</summary>
    public bool AllFinite() => finite_;

    /// <summary>Writes <paramref name="header"/> and returns the whole message, valid until the next
    /// <see cref="Begin"/>. The header's arrays must be this writer's <see cref="Arrays"/>.</summary>
    public ReadOnlyMemory<byte> Finish(FrameHeader header)
    {
        if (!ReferenceEquals(header.Arrays, entries_))
        {
            throw new InvalidOperationException("a frame's header lists the arrays of its own writer");
        }
        if (!BitConverter.IsLittleEndian)
        {
            throw new PlatformNotSupportedException("frames are laid out for little-endian machines");
        }
        header_.ResetWrittenCount();
        json_.Reset(header_);
        JsonSerializer.Serialize(json_, header, FrameJsonContext.Default.FrameHeader);
        json_.Flush();

        message_.ResetWrittenCount();
        var headerBytes = header_.WrittenSpan;
        BinaryPrimitives.WriteInt32LittleEndian(message_.GetSpan(4), headerBytes.Length);
        message_.Advance(4);
        message_.Write(headerBytes);
        var padding = (4 - (4 + headerBytes.Length) % 4) % 4;
        message_.GetSpan(padding)[..padding].Fill((byte)' ');
        message_.Advance(padding);
        message_.Write(body_.WrittenSpan);
        return message_.WrittenMemory;
    }

    private void Append<T>(string name, string type, ReadOnlySpan<T> data)
        where T : unmanaged
    {
        entries_.Add(new ArrayEntry { Name = name, Type = type, Length = data.Length });
        body_.Write(MemoryMarshal.AsBytes(data));
    }
}
