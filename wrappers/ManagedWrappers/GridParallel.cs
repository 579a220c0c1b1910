using System;
using System.Runtime.ExceptionServices;
using System.Threading;
using System.Threading.Tasks;

namespace ManagedWrappers;

/// <summary>Fills one grid from several threads, each native call on rows of its own.</summary>
internal static unsafe class GridParallel
{
    /// <summary>
    /// One native batch over rows [rowBegin, rowEnd) into <paramref name="destination"/>, which has
    /// room for <paramref name="capacity"/> elements; returns the points written.
    /// </summary>
    internal delegate nuint RowsCall(uint rowBegin, uint rowEnd, IntPtr destination, nuint capacity);

    // Blocks per thread: enough that a thread that starts late or meets slow rows (the charge's
    // near its path, the dipole's beyond the fast phase range) leaves the others work to take.
    private const int BlocksPerThread = 16;

    /// <summary>
    /// Runs <paramref name="call"/> over every row of <paramref name="grid"/>: the rows are cut into
    /// small blocks and at most <paramref name="maxDegreeOfParallelism"/> threads of the pool (the
    /// core count when null) each take the next block left until none is. The length is checked
    /// before anything is written. Returns the number of points.
    /// </summary>
    internal static int Run<T>(in PlaneGrid grid, nuint valuesPerPoint, Span<T> destination,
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
        uint blockRows = (uint)Math.Max(1, rows / ((ulong)degree * BlocksPerThread));
        uint blocks = (uint)((rows + (ulong)blockRows - 1) / blockRows);
        fixed (T* pinned = destination)
        {
            var start = (IntPtr)pinned;
            var capacity = (nuint)destination.Length;
            if (degree == 1 || blocks <= 1)
            {
                call(0, rows, start, capacity);
                return (int)grid.PointCount;
            }
            long next = -1;
            int workers = (int)Math.Min(degree, blocks);
            try
            {
                Parallel.For(0, workers, new ParallelOptions { MaxDegreeOfParallelism = degree }, _ =>
                {
                    long b;
                    while ((b = Interlocked.Increment(ref next)) < blocks)
                    {
                        uint begin = (uint)b * blockRows;
                        uint end = (uint)Math.Min(rows, (ulong)begin + blockRows);
                        nuint offset = begin * rowValues;
                        try
                        {
                            call(begin, end, start + (nint)(offset * (nuint)sizeof(T)), capacity - offset);
                        }
                        catch
                        {
                            // No further blocks once one has failed.
                            Interlocked.Exchange(ref next, blocks);
                            throw;
                        }
                    }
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
