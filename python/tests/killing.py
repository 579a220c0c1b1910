"""A field whose first grid call on a Dask worker kills that worker's process, once (the marker file
remembers): for the tests of recovery. Its own module, so that worker processes import it."""
import os
import signal


class KillingField:
    def __init__(self, field, marker):
        self.field = field
        self.marker = marker

    def __repr__(self):
        return f"KillingField({self.field!r}, {self.marker!r})"

    def grid(self, *args, **kwargs):
        try:
            from distributed import get_worker
            get_worker()
        except (ImportError, ValueError):
            return self.field.grid(*args, **kwargs)  # not on a worker: the client's own probe
        try:
            fd = os.open(self.marker, os.O_CREAT | os.O_EXCL | os.O_WRONLY)
        except FileExistsError:
            return self.field.grid(*args, **kwargs)
        os.write(fd, str(os.getpid()).encode())
        os.close(fd)
        os.kill(os.getpid(), signal.SIGKILL)
