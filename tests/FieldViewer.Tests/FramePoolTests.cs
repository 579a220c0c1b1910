namespace FieldViewer.Tests;

/// <summary>The frames' buffers are shared by sessions through pools: a frame stays whole until it
/// is sent however many sessions come and go meanwhile, and a pooled writer or array serves its
/// next user as if new.</summary>
public sealed class FramePoolTests
{
    [Fact]
    public void FrameStaysWholeUntilSentAndItsWriterThenServesAnotherSession()
    {
        using var first = new ViewerSession();
        var (binary, message) = first.Handle("""{ "frame": 1, "model": "complete", "mapSize": 64 }"""u8);
        Assert.True(binary);
        var sent = message.ToArray();
        for (var k = 0; k < 4; k++)
        {
            using var other = new ViewerSession();
            Assert.True(other.Handle(System.Text.Encoding.UTF8.GetBytes($$"""{ "frame": 2, "t": {{k + 1}}, "mapSize": 16 }""")).Binary);
            other.FrameSent();
        }
        Assert.Equal(sent, message.ToArray());

        first.FrameSent();
        using var next = new ViewerSession();
        var reply = FrameClient.Decode(next.Handle("""{ "frame": 3, "mapSize": 16 }"""u8).Message.ToArray());
        Assert.Equal(3, reply.Header["frame"]!.GetValue<long>());
        Assert.Equal(16 * 16, reply.Arrays["fieldMap"].Length);
        Assert.DoesNotContain("dipoleLines", reply.Arrays.Keys);
        Assert.DoesNotContain("dipoleLinesStarts", reply.Ints.Keys);
    }

    [Theory]
    [InlineData(0, 1)]
    [InlineData(1, 1)]
    [InlineData(2, 2)]
    [InlineData(3, 4)]
    [InlineData(1024, 1024)]
    [InlineData(1025, 2048)]
    [InlineData(100_000, 131_072)]
    public void ArraysAreRentedByPowerOfTwoAndReused(int asked, int length)
    {
        BufferPool<double>.Clear();
        var array = BufferPool<double>.Rent(asked);
        Assert.Equal(length, array.Length);
        BufferPool<double>.Return(array);
        Assert.Same(array, BufferPool<double>.Rent(asked));
        BufferPool<double>.Return(array);
        BufferPool<double>.Clear();
        Assert.NotSame(array, BufferPool<double>.Rent(asked));
    }
}
