#!/usr/bin/env python3
"""The balance report: the autoplay bot plays every level headless, several seeds each, weak and
strong, with the upgrades at none, at what a player would have bought by then, and at the maximum.
It writes a table (CSV) and a plot (PNG) of the win rate, the stars earned and the time to win per
level, and checks the curve:
  - level 1 is won by the weak bot with no upgrades;
  - every level is won by the strong bot with the upgrades a player would have by then;
  - those upgrades were bought with the stars the strong bot earned in the levels before.

"What a player would have bought by then" is a player who plays the levels in order, banks the
stars of each level (the strong bot's mean over the seeds) and, before the next, buys whatever it
can afford, cheapest next level first, at the garage's prices.

Standard library only. Build the game first (scripts/build build), then:
    python3 tools/balance/balance.py [--seeds 3] [--jobs 6] [--out docs]
It exits non-zero when the curve is not sound."""
import argparse
import concurrent.futures
import csv
import json
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import plot  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LINES = ["damage", "hp", "guns", "missiles", "laser"]  # ties in price go in this order
RESULT = re.compile(r'autoplay: "Scene_(\d+)" (won|lost|none) after (\d+) frames \(([\d.]+) s\), '
                    r'score (-?\d+), stars (-?\d+)')
SKILLS = ["weak", "strong"]
PROFILES = ["none", "bought", "max"]


def prices():
    scene = json.load(open(os.path.join(ROOT, "assets", "scenes", "Garage.json")))

    def walk(o):
        for c in o.get("components", []):
            if c["type"] == "GameManager":
                return {line: c[line + "Price"] for line in LINES}
        for ch in o.get("children", []):
            found = walk(ch)
            if found:
                return found
    for o in scene["objects"]:
        found = walk(o)
        if found:
            return found
    raise SystemExit("balance: no GameManager with price tables in Garage.json")


def level_count():
    n = 0
    while os.path.exists(os.path.join(ROOT, "assets", "scenes", f"Scene_{n + 1}.json")):
        n += 1
    return n


def write_prefs(folder, upgrades, level):
    keys = {k: {"type": "int", "value": v} for k, v in upgrades.items()}
    keys["level"] = {"type": "int", "value": level}
    keys["SoundOn"] = {"type": "int", "value": 0}
    with open(os.path.join(folder, "prefs.json"), "w") as f:
        json.dump({"version": 1, "keys": dict(sorted(keys.items()))}, f)


def play(binary, level, skill, seed, upgrades):
    with tempfile.TemporaryDirectory(prefix="skyguard-balance-") as data:
        write_prefs(data, upgrades, level)
        args = [binary, "--headless", "--autoplay", "--skill", skill, "--scene", f"Scene_{level}",
                "--seed", str(seed), "--data-dir", data]
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        out = subprocess.run(args, capture_output=True, text=True, env=env, timeout=1800)
    m = RESULT.search(out.stdout + out.stderr)
    if not m:
        raise SystemExit(f"balance: no result from {' '.join(args)}:\n{(out.stdout + out.stderr)[-2000:]}")
    return {"result": m.group(2), "seconds": float(m.group(4)), "score": int(m.group(5)),
            "stars": int(m.group(6))}


def buy(bank, upgrades, table):
    """Spends the bank on the cheapest next levels; returns what is left."""
    while True:
        offers = [(table[line][upgrades[line] + 1], i, line) for i, line in enumerate(LINES)
                  if upgrades[line] + 1 < len(table[line])]
        offers = [o for o in offers if o[0] <= bank]
        if not offers:
            return bank
        price, _, line = min(offers)
        bank -= price
        upgrades[line] += 1


def summary(runs):
    wins = [r for r in runs if r["result"] == "won"]
    return {"runs": len(runs), "win_rate": len(wins) / len(runs),
            "stars": sum(r["stars"] for r in runs) / len(runs),
            "time_to_win": sum(r["seconds"] for r in wins) / len(wins) if wins else None}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "skyguard"))
    ap.add_argument("--seeds", type=int, default=3)
    ap.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 2))
    ap.add_argument("--levels", type=int, default=0, help="only the first N levels")
    ap.add_argument("--out", default=os.path.join(ROOT, "docs"))
    a = ap.parse_args()
    if not os.path.exists(a.binary):
        raise SystemExit(f"balance: {a.binary} not found; build the game first (scripts/build build)")
    table = prices()
    levels = level_count() if a.levels <= 0 else min(a.levels, level_count())
    seeds = list(range(1, a.seeds + 1))
    maximum = {line: len(table[line]) - 1 for line in LINES}
    rows, problems = [], []
    bank, bought = 0, {line: 0 for line in LINES}
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for level in range(1, levels + 1):
            bank = buy(bank, bought, table)
            have = dict(bought)
            jobs = {}
            for profile, upgrades in (("none", {line: 0 for line in LINES}), ("bought", have), ("max", maximum)):
                for skill in SKILLS:
                    for seed in seeds:
                        jobs[(profile, skill, seed)] = pool.submit(play, a.binary, level, skill, seed, upgrades)
            results = {k: f.result() for k, f in jobs.items()}
            for profile in PROFILES:
                for skill in SKILLS:
                    s = summary([results[(profile, skill, seed)] for seed in seeds])
                    upgrades = {"none": {line: 0 for line in LINES}, "bought": have, "max": maximum}[profile]
                    rows.append({"level": level, "profile": profile, "skill": skill, **s,
                                 "upgrades": " ".join(f"{line}={upgrades[line]}" for line in LINES)})
            earned = summary([results[("bought", "strong", seed)] for seed in seeds])["stars"]
            bank += int(earned)
            line = {(r["profile"], r["skill"]): r for r in rows if r["level"] == level}
            print(f"level {level:2}: strong/bought win {line[('bought', 'strong')]['win_rate']:.2f}, "
                  f"stars {earned:.0f}, bank {bank}, upgrades {line[('bought', 'strong')]['upgrades']}; "
                  f"weak/none win {line[('none', 'weak')]['win_rate']:.2f}", flush=True)
            if line[("bought", "strong")]["win_rate"] < 1:
                problems.append(f"level {level} is not always won by the strong bot with the bought upgrades")
    first = next(r for r in rows if r["level"] == 1 and r["profile"] == "none" and r["skill"] == "weak")
    if first["win_rate"] < 1:
        problems.insert(0, "level 1 is not always won by the weak bot with no upgrades")
    os.makedirs(a.out, exist_ok=True)
    with open(os.path.join(a.out, "balance.csv"), "w", newline="") as f:
        w = csv.DictWriter(f, ["level", "profile", "skill", "runs", "win_rate", "stars", "time_to_win", "upgrades"])
        w.writeheader()
        for r in rows:
            w.writerow({**r, "win_rate": f"{r['win_rate']:.2f}", "stars": f"{r['stars']:.1f}",
                        "time_to_win": "" if r["time_to_win"] is None else f"{r['time_to_win']:.1f}"})
    draw(rows, levels, os.path.join(a.out, "balance.png"))
    for p in problems:
        print("balance: " + p)
    print(f"balance: wrote {a.out}/balance.csv and {a.out}/balance.png")
    return 1 if problems else 0


COLORS = {("none", "weak"): (240, 150, 150), ("none", "strong"): (200, 40, 40),
          ("bought", "weak"): (140, 190, 250), ("bought", "strong"): (30, 90, 200),
          ("max", "weak"): (150, 220, 150), ("max", "strong"): (30, 140, 50)}


def draw(rows, levels, path):
    c = plot.Canvas(1400, 1120)
    c.text(30, 18, "SKYGUARD BALANCE: THE BOT PER LEVEL (UPGRADES / SKILL)", scale=3)
    xs = list(range(1, levels + 1))

    def series(key, scale=1.0):
        out = []
        for (profile, skill), color in COLORS.items():
            ys = []
            for lv in xs:
                r = next(r for r in rows if r["level"] == lv and r["profile"] == profile and r["skill"] == skill)
                v = r[key]
                ys.append(None if v is None else v * scale)
            out.append((f"{profile}/{skill}", color, ys))
        return out
    stars = series("stars")
    times = series("time_to_win")
    top_stars = max([v for _, _, ys in stars for v in ys if v is not None] + [10])
    top_time = max([v for _, _, ys in times for v in ys if v is not None] + [10])
    plot.chart(c, (20, 60, 1360, 330), "WIN RATE (%)", xs, series("win_rate", 100), 100)
    plot.chart(c, (20, 400, 1360, 330), "STARS EARNED (MEAN)", xs, stars, round_up(top_stars))
    plot.chart(c, (20, 740, 1360, 330), "TIME TO WIN (S, MEAN OF WINS)", xs, times, round_up(top_time))
    plot.legend(c, 90, 1082, [(f"{p}/{s}", col) for (p, s), col in COLORS.items()])
    c.save(path)


def round_up(v):
    step = 10 ** max(0, len(str(int(v))) - 1)
    return ((int(v) // step) + 1) * step


if __name__ == "__main__":
    sys.exit(main())
