"""The type stubs name everything the native module has, so editors complete all of it."""
import ast
import inspect
import os

import velora._velora as native


def stub_names():
    path = os.path.join(os.path.dirname(native.__file__), "_velora.pyi")
    tree = ast.parse(open(path).read())
    names = {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            names[node.name] = {n.name for n in node.body if isinstance(n, ast.FunctionDef)} | {
                t.target.id for t in node.body if isinstance(t, ast.AnnAssign)} | {
                t.targets[0].id for t in node.body if isinstance(t, ast.Assign)}
        elif isinstance(node, ast.FunctionDef):
            names[node.name] = set()
    return names


def test_stubs_cover_the_native_module():
    stubs = stub_names()
    for name, obj in vars(native).items():
        if name.startswith("_"):
            continue
        assert name in stubs, name
        if inspect.isclass(obj):
            members = {m for m in vars(obj) if not m.startswith("_")}
            if hasattr(obj, "__members__"):
                members = set(obj.__members__)
            assert members <= stubs[name], (name, members - stubs[name])
