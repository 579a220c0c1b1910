using System.Buffers;
using System.Collections.Concurrent;
using Microsoft.AspNetCore.Connections;

namespace FieldViewer;

/// <summary>
/// The web server's socket buffers: pinned 4 KiB blocks, reused as the server's own pool reuses
/// them, but all let go by <see cref="TrimAll"/> when the last session ends. The server's own pool
/// keeps most of its blocks for minutes after a hundred heavy sessions have sent their frames
/// through it (about 15 MB here), which was the largest part of what the server kept when idle.
/// </summary>
internal sealed class SocketBufferPool : MemoryPool<byte>
{
    private const int BlockSize = 4096;
    private static readonly ConcurrentDictionary<SocketBufferPool, byte> Pools = new();
    private readonly ConcurrentQueue<byte[]> blocks_ = new();

    public override int MaxBufferSize => BlockSize;

    /// <summary>Drops every idle block of every pool, for the collector to take.</summary>
    public static void TrimAll()
    {
        foreach (var pool in Pools.Keys)
        {
            pool.blocks_.Clear();
        }
    }

    public override IMemoryOwner<byte> Rent(int minBufferSize = -1)
    {
        if (minBufferSize > BlockSize)
        {
            // Larger than a block: not pooled, as the server's own pool does.
            return new Owner(null, GC.AllocateUninitializedArray<byte>(minBufferSize, pinned: true));
        }
        return new Owner(this, blocks_.TryDequeue(out var block) ? block : GC.AllocateUninitializedArray<byte>(BlockSize, pinned: true));
    }

    protected override void Dispose(bool disposing)
    {
        Pools.TryRemove(this, out _);
        blocks_.Clear();
    }

    private sealed class Owner(SocketBufferPool? pool, byte[] block) : IMemoryOwner<byte>
    {
        private byte[]? block_ = block;

        public Memory<byte> Memory => block_ ?? throw new ObjectDisposedException(nameof(SocketBufferPool));

        public void Dispose()
        {
            var block = Interlocked.Exchange(ref block_, null);
            if (block is not null && pool is not null)
            {
                pool.blocks_.Enqueue(block);
            }
        }
    }

    /// <summary>Makes the pools the web server asks for through its dependency injection.</summary>
    internal sealed class Factory : IMemoryPoolFactory<byte>
    {
        public MemoryPool<byte> Create(MemoryPoolOptions? options = null)
        {
            var pool = new SocketBufferPool();
            Pools.TryAdd(pool, 0);
            return pool;
        }
    }
}
