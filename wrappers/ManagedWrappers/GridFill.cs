using System;
using System.Runtime.ExceptionServices;
using System.Threading.Tasks;

namespace ManagedWrappers;

/// <summary>Fills one grid from several threads, each native call on rows of its own.</summary>
internal static unsafe class GridFill
{
    /// <summary>
    /// One native batch over rows [rowBegin, rowEnd) into <paramref name="destination"/>, which has
    /// room for <paramref name="capacity"/> elements; returns the points written.
    /// </summary>
    internal delegate nuint RowsCall(uint rowBegin, uint rowEnd, IntPtr destination, nuint capacity);

    /// <summary>
    /// Runs <paramref name="call"/> over every row of <paramref name="grid"/>, the rows split into
    /// blocks on the thread pool, at most <paramref name="maxDegreeOfParallelism"/> at once (the
    /// core count when null). The length is checked before anything is written. Returns the
    /// number of points.
    /// </summary>
    internal static int Parallel<T>(in PlaneGrid grid, nuint valuesPerPoint, Span<T> destination,
                                    int? maxDegreeOfParallelism, RowsCall call)
        where T : unmanaged
    {
        int degree = maxDegreeOfParallelism ?? Environment.ProcessorCount;
        ArgumentOutOfRangeException.ThrowIfLessThan(degree, 1, nameof(maxDegreeOfParallelism));
        // Counted in whole points, so that no product of counts can overflow.
        if (grid.PointCount > (ulong)destination.Length / valuesPerPoint)
        {
            throw new ArgumentException(
                $"{grid.PointCount} grid points of {valuesPerPoint} values do not fit a destination of {destination.Length}.",
                nameof(destination));
        }
        uint rows = grid.Rows;
        nuint rowValues = grid.Columns * valuesPerPoint;
        // A few blocks per thread, so that a thread that starts late or runs slow holds up little.
        uint blocks = (uint)Math.Min(rows, (ulong)degree * 4);
        fixed (T* pinned = destination)
        {
            var start = (IntPtr)pinned;
            var capacity = (nuint)destination.Length;
            if (degree == 1 || blocks <= 1)
            {
                call(0, rows, start, capacity);
                return (int)grid.PointCount;
            }
            try
            {
                System.Threading.Tasks.Parallel.For(0, (int)blocks, new ParallelOptions { MaxDegreeOfParallelism = degree }, b =>
                {
                    uint begin = (uint)((ulong)rows * (uint)b / blocks);
                    uint end = (uint)((ulong)rows * ((uint)b + 1) / blocks);
                    nuint offset = begin * rowValues;
                    call(begin, end, start + (nint)(offset * (nuint)sizeof(T)), capacity - offset);
                });
            }
            catch (AggregateException e) when (e.InnerExceptions.Count > 0)
            {
                // The first native failure, as a single-threaded fill would raise it.
                ExceptionDispatchInfo.Capture(e.InnerExceptions[0]).Throw();
            }
        }
        return (int)grid.PointCount;
    }
}
