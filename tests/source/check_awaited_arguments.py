#!/usr/bin/env python3
"""Refuses awaited calls whose arguments build temporaries.

g++ 12 destroys a temporary made inside a co_await expression twice when it becomes the
argument of the awaited coroutine (a conditional expression is the case seen in the program;
function results and converted literals are refused as well, since whether they are hit depends
on how the callee takes them). So the arguments of an awaited call are names or plain literals:
build anything else into a named variable first. `co_return co_await` is refused for the same
reason.

usage: check_awaited_arguments.py DIR...   exit 1 and one line per place when any is found
"""
import re
import sys
from pathlib import Path

NAME = r"[A-Za-z_]\w*(?:\s*(?:::|\.|->)\s*~?[A-Za-z_]\w*)*"
ALLOWED = [
    re.compile(rf"^[&*]?\s*{NAME}$"),                      # a, a.b, p->c, ns::k, &x, *p, &Class::signal
    re.compile(rf"^std::move\(\s*{NAME}\s*\)$"),            # std::move(a)
    re.compile(r"^-?(?:0x[0-9a-fA-F]+|\d+(?:\.\d+)?)(?:[uUlLfF]*|ms|s|min|h)$"),  # numbers, durations
    re.compile(r"^(?:true|false|nullptr|this)$"),
]


def strip_comments_and_strings(text: str) -> str:
    """Blanks comments; keeps string literals (they matter) but hides their insides."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and (text[i - 1].isalnum()))):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + "_" * max(0, j - i - 1) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def matching_open(expr: str, close: int) -> int:
    depth = 0
    for k in range(close, -1, -1):
        if expr[k] in ")]}":
            depth += 1
        elif expr[k] in "([{":
            depth -= 1
            if depth == 0:
                return k
    return -1


def split_top_level(args: str):
    parts, depth, start = [], 0, 0
    for k, c in enumerate(args):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(args[start:k])
            start = k + 1
    tail = args[start:]
    if tail.strip() or parts:
        parts.append(tail)
    return [p.strip() for p in parts]


def awaited_expressions(text: str):
    for m in re.finditer(r"\bco_await\b", text):
        start = m.end()
        depth, k = 0, start
        while k < len(text):
            c = text[k]
            if c in "([{":
                depth += 1
            elif c in ")]}":
                if depth == 0:
                    break
                depth -= 1
            elif c in ";," and depth == 0:
                break
            k += 1
        yield m.start(), text[start:k].strip()


def problems(path: Path):
    text = strip_comments_and_strings(path.read_text(encoding="utf-8"))
    for pos, expr in awaited_expressions(text):
        line = text.count("\n", 0, pos) + 1
        if re.search(r"\bco_return\s*$", text[:pos]):
            yield line, "co_return co_await: await into a named variable, then return it"
        if not expr.endswith(")"):
            continue
        open_at = matching_open(expr, len(expr) - 1)
        if open_at <= 0:
            continue
        for arg in split_top_level(expr[open_at + 1:-1]):
            if not any(p.match(arg) for p in ALLOWED):
                shown = " ".join(arg.split())
                yield line, f"argument `{shown[:60]}` of an awaited call builds a temporary: name it first"


SAMPLES_REFUSED = [
    "co_await downloadStorage(url, name.isEmpty() ? localBaseName(path) : name, progress);",
    "co_await removeLoaded(rowQuery(loaded), loaded);",
    "co_await upload(p, \"x\", u\"text/plain\"_s);",
    "co_await updateLoaded(query, loaded,\n    ctx.withAudit(ctx.input));",
    "co_await showDialog([] { return new Dialog; }, true);",
    "co_await finish(write, {}, paths);",
    "co_return co_await task;",
]
SAMPLES_ALLOWED = [
    "co_await downloadStorage(url, saveAs, progress);",
    "co_await removeLoaded(query, loaded);",
    "co_await bucket.m_client->send(std::move(request));",
    "co_await SupabaseClient::instance().from(u\"faqs\"_s).insert(row);",
    "co_await qCoro(&timer, &QTimer::timeout);",
    "co_await QCoro::sleepFor(20ms);",
    "co_await task; // co_await f(a ? b : c) in a comment",
]


def self_test() -> int:
    import tempfile
    failures = 0
    for sample, refused in [(s, True) for s in SAMPLES_REFUSED] + [(s, False) for s in SAMPLES_ALLOWED]:
        with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False) as f:
            f.write("void f() {\n" + sample + "\n}\n")
        found = list(problems(Path(f.name)))
        Path(f.name).unlink()
        if bool(found) != refused:
            print(f"self-test: {'missed' if refused else 'wrongly refused'}: {sample!r} {found}")
            failures += 1
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    found = 0
    for root in argv[1:]:
        for path in sorted(Path(root).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            for line, what in problems(path):
                print(f"{path}:{line}: {what}")
                found += 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
