"""The examples run and draw what they say, at a small size."""
import os
import subprocess
import sys

import pytest
import zarr

EXAMPLES = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "python")


def run(script, *args, cwd):
    subprocess.run([sys.executable, "-P", os.path.join(EXAMPLES, script), *args], cwd=cwd, check=True,
                   env=dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path)), capture_output=True, timeout=120)


def test_field_lines_example_draws_a_picture(tmp_path):
    run("field_lines.py", "lines.png", cwd=tmp_path)
    assert (tmp_path / "lines.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


@pytest.mark.parametrize("workers", ["0", "2"])
def test_animation_example_writes_zarr_and_frames(tmp_path, workers):
    run("animation.py", "out", "--frames", "4", "--size", "64", "--workers", workers, cwd=tmp_path)
    stored = zarr.open(str(tmp_path / "out" / "frames.zarr"), mode="r")
    assert stored.shape == (4, 64, 64) and stored.attrs["times"] == [0.0, 0.25, 0.5, 0.75]
    assert sorted(p.name for p in (tmp_path / "out").glob("frame-*.png")) == [f"frame-00{i}.png" for i in range(4)]
    assert (tmp_path / "out" / "sheet.png").exists()
