namespace FieldViewer;

/// <summary>
/// Which waiting frame gets the next free slot: deficit round robin (Shreedhar and Varghese) over
/// the sessions, in ms of compute. Sessions stand in a fixed ring in the order they joined; a
/// pointer goes round it, each turn a session gains a quantum of credit, and a session is served
/// when its credit covers its next frame's estimated cost (the running mean of its frames' times;
/// see Join). The credit pays the estimate, and the frame's real time
/// settles the difference afterwards, so a session always pays for the work it took.
///
/// A session asks for one frame at a time, so it is idle between its frames. An idle session keeps
/// its turns, which pay off its debt but bank no more than the heaviest session's frame; one that
/// asks while its credit
/// covers the frame (a light one, which spent less than its quanta since) goes before the ring, as
/// the sparse flows of DRR++ do. Every session still gets at most a quantum a turn, so light
/// sessions are served at the next free slot without taking more than their share, and heavy ones
/// share the rest evenly. Not thread-safe: the scheduler calls it under its lock.
/// </summary>
internal sealed class DeficitRoundRobin<T>
    where T : class
{
    private readonly double quantum_;
    private readonly List<Member> ring_ = [];
    private readonly List<Member> fresh_ = [];   // asked with their frame covered, in order of asking
    private int current_;        // the ring's position whose turn it is
    private bool turnPaid_;      // whether the session there has had this turn's quantum
    private int waiting_;        // frames waiting in all
    private double bank_;        // the most credit a session with nothing waiting keeps

    public DeficitRoundRobin(double quantum)
    {
        if (!double.IsFinite(quantum) || quantum <= 0)
        {
            throw new ArgumentOutOfRangeException(nameof(quantum), quantum, "the quantum is a positive number of ms");
        }
        quantum_ = quantum;
        bank_ = quantum;
    }

    /// <summary>One session's place, credit and cost estimate.</summary>
    public sealed class Member
    {
        internal readonly List<T> Waiting = [];
        internal double Credit;
        internal double Cost;
        internal long Frames;
        internal int Running;     // frames granted and not yet done
        internal bool Joined = true;
    }

    /// <summary>A granted frame: whose it is, and the estimate its credit paid.</summary>
    public readonly record struct Turn(Member Member, T Item, double Charged);

    public int Waiting => waiting_;

    /// <summary>The estimated cost of the member's next frame.</summary>
    public double Estimate(Member member) => member.Cost;

    /// <summary>A new session, at the end of the ring, with no credit: it is served in its turns,
    /// not before them, until it has shown its frames light. Its first frame is estimated at the
    /// mean of the sessions' known frames (one quantum when none is known), since a new page is
    /// as likely as any other to ask for heavy settings; what it really costs is charged after.</summary>
    public Member Join()
    {
        var known = ring_.Where(m => m.Frames > 0).ToList();
        var member = new Member { Cost = known.Count > 0 ? known.Average(m => m.Cost) : quantum_ };
        ring_.Add(member);
        return member;
    }

    /// <summary>The session leaves the ring with its credit; its waiting frames are returned.</summary>
    public List<T> Leave(Member member)
    {
        var left = new List<T>(member.Waiting);
        if (!member.Joined)
        {
            return left;
        }
        var place = ring_.IndexOf(member);
        ring_.RemoveAt(place);
        fresh_.Remove(member);
        if (place < current_)
        {
            current_--;
        }
        else if (place == current_)
        {
            turnPaid_ = false;
        }
        if (current_ >= ring_.Count)
        {
            current_ = 0;
        }
        waiting_ -= member.Waiting.Count;
        member.Waiting.Clear();
        member.Joined = false;
        member.Credit = 0;
        return left;
    }

    /// <summary>The session asks for a frame.</summary>
    public void Wait(Member member, T item)
    {
        if (!member.Joined)
        {
            throw new InvalidOperationException("the session has left the scheduler");
        }
        member.Waiting.Add(item);
        waiting_++;
        if (member.Waiting.Count == 1 && member.Credit >= Estimate(member))
        {
            fresh_.Add(member);
        }
    }

    /// <summary>Takes back a frame not yet granted; false if it was granted or never waited.</summary>
    public bool Withdraw(Member member, T item)
    {
        if (!member.Waiting.Remove(item))
        {
            return false;
        }
        waiting_--;
        if (member.Waiting.Count == 0)
        {
            fresh_.Remove(member);
        }
        return true;
    }

    /// <summary>The next frame to run, if any waits; its estimate is paid from its session's credit.</summary>
    public bool TryNext(out Turn turn)
    {
        turn = default;
        if (waiting_ == 0)
        {
            return false;
        }
        // When all are busy, a real round gives each session about one of the heaviest frames,
        // in many quanta; an idle session keeps as much, so that a light one can spend its share
        // when it asks, in frames of its own size, rather than one quantum a round.
        bank_ = quantum_;
        foreach (var member in ring_)
        {
            bank_ = Math.Max(bank_, member.Cost);
        }
        while (fresh_.Count > 0)
        {
            var member = fresh_[0];
            fresh_.RemoveAt(0);
            if (member.Waiting.Count > 0 && member.Credit >= Estimate(member))
            {
                turn = Grant(member);
                return true;
            }
        }
        var visited = 0;
        while (true)
        {
            var member = ring_[current_];
            if (!turnPaid_)
            {
                Pay(member, quantum_);
                turnPaid_ = true;
            }
            if (member.Waiting.Count > 0 && member.Credit >= Estimate(member))
            {
                turn = Grant(member);
                if (member.Waiting.Count == 0)
                {
                    Advance();
                }
                return true;
            }
            Advance();
            if (++visited == ring_.Count)
            {
                SkipRounds();
                visited = 0;
            }
        }
    }

    /// <summary>The granted frame took <paramref name="cost"/> ms: the credit settles the
    /// difference from the estimate it paid, and the estimate follows the frame's time.</summary>
    public void Done(Turn turn, double cost)
    {
        var member = turn.Member;
        member.Running--;
        cost = double.IsFinite(cost) && cost > 0 ? cost : 0;
        member.Cost = member.Frames == 0 ? cost : 0.7 * member.Cost + 0.3 * cost;
        member.Frames++;
        if (member.Joined)
        {
            member.Credit += turn.Charged - cost;
            if (member.Waiting.Count == 0)
            {
                member.Credit = Math.Min(member.Credit, bank_);
            }
        }
    }

    private Turn Grant(Member member)
    {
        var item = member.Waiting[0];
        member.Waiting.RemoveAt(0);
        fresh_.Remove(member);
        waiting_--;
        var charged = Estimate(member);
        member.Credit -= charged;
        member.Running++;
        return new Turn(member, item, charged);
    }

    // An idle session's credit rises to the bank at most; a waiting one's without bound, since it
    // spends it on its frame. A session whose frame runs has had its turn: paid while a long frame
    // runs, heavy sessions would gain on light ones.
    private void Pay(Member member, double amount)
    {
        if (member.Waiting.Count == 0 && member.Running > 0)
        {
            return;
        }
        member.Credit += amount;
        if (member.Waiting.Count == 0)
        {
            member.Credit = Math.Min(member.Credit, bank_);
        }
    }

    private void Advance()
    {
        current_ = (current_ + 1) % ring_.Count;
        turnPaid_ = false;
    }

    // A whole round served nobody: the rounds that would serve nobody either are paid at once,
    // so that a frame far beyond the quantum costs no more steps to reach.
    private void SkipRounds()
    {
        var rounds = double.PositiveInfinity;
        foreach (var member in ring_)
        {
            if (member.Waiting.Count > 0)
            {
                rounds = Math.Min(rounds, Math.Ceiling((Estimate(member) - member.Credit) / quantum_) - 1);
            }
        }
        if (rounds >= 1)
        {
            foreach (var member in ring_)
            {
                Pay(member, rounds * quantum_);
            }
        }
    }
}
