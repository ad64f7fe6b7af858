#!/usr/bin/env python3
"""The run command's second half: lays the install folder, starts the local service and the
host program, and (with --drive) logs in with the demo account, goes through the hall (its
notice, the first-run guide with a district chosen, the allowance with the money it brings, a
game's detail tab, back to the home tab, the room list with its match rows, a room of a game that
is not installed entered through the download and the updater, the room's tab, the exit dialog)
and leaves it, writing a screenshot of each step."""
import argparse
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hall_run as run  # noqa: E402

# Points of the login dialog's page buttons, client pixels.
LOGIN_QUESTION = (357, 14)
LOGIN_QR = (401, 311)
LOGIN_RETURN = (215, 305)

# Points of the hall, client pixels.
FIRST_GAME_DETAIL = (280, 157)   # the "详情" link of the first game in the left column
MATCH_GAME = (80, 157)           # the left column's first game, "比赛专区" (game 0: the matches)
CHESS_GAME = (80, 511)           # "中国象棋", a game that is not installed
FIRST_ROW_ENTER = (788, 187)     # the "进入" button of the main room list's first row
HOME_TAB = (380, 126)            # the home tab, "游戏大厅"
CLOSE_BUTTON = (1005, 11)
EXIT_SIZE = (428, 270)           # the exit dialog
EXIT_LEAVE = (117, 230)
EXIT_CHANGE = (311, 230)
BASIC_LIVING = (816, 67)         # the feature button "btnBasicLiving" (third of five)

# The first-run guide lies over the frame: the same client points. Its tips' buttons, in order,
# and the district chosen (the third of the first row, number 3).
GUIDE_TIPS = ((227, 594), (852, 248), (507, 198), (177, 238))
GUIDE_DISTRICT = (615, 365)
GUIDE_SIZE = (1024, 728)

# The allowance dialog and its buttons.
ALLOWANCE_SIZE = (600, 160)
ALLOWANCE_OK = (299, 131)
ALLOWANCE_RECHARGE = (480, 125)


def close_box(box):
    """Presses the message box's default button until its window is gone (a key can reach
    another window while the display is busy). A key is pressed only while the box stands, and
    each press is given time to close it: a key that came after the box had gone would reach
    the login dialog, where Return starts another logon."""
    def standing():
        return box in run.xdotool("search", "--onlyvisible", "--name", "提示消息").split()

    for _ in range(5):
        if not standing():
            return True
        run.xdotool("windowactivate", "--sync", box)
        if not standing():
            return True
        run.key("Return")
        if run.wait_for(lambda: not standing(), 3):
            return True
    return not standing()


def open_exit_dialog(hall):
    """Clicks the hall's close button until the exit dialog stands; the dialog, or None."""
    for _ in range(3):
        run.click(hall, *CLOSE_BUTTON)
        dialog = run.find_window_sized(*EXIT_SIZE, timeout=10)
        if dialog:
            return dialog
    return None


def enter_room(hall, shots):
    """The matches' room list with its rows filled by the match API, then a room of a game that
    is not installed: the question, the download and the updater, the room and its tab."""
    run.click(hall, *MATCH_GAME)
    time.sleep(3)
    run.shoot(hall, os.path.join(shots, "7-room-list-matches.png"))
    run.click(hall, *CHESS_GAME)
    time.sleep(1)
    run.shoot(hall, os.path.join(shots, "8-room-list.png"))
    run.click(hall, *FIRST_ROW_ENTER)
    question = run.find_window("提示消息", 20)
    if not question:
        print("run: the download question did not appear", file=sys.stderr)
        return
    time.sleep(1)
    run.shoot(question, os.path.join(shots, "9-download-question.png"))
    # Return answers the focused button, "是" (yes).
    run.xdotool("windowactivate", "--sync", question)
    run.key("Return")
    run.wait_gone("提示消息", 30)
    time.sleep(4)
    run.shoot(hall, os.path.join(shots, "10-room.png"))


def drive_guide(hall, shots):
    """The first-run guide over the hall: its four tips, then a district. True when it ended."""
    guide = run.find_window_sized(*GUIDE_SIZE, timeout=20, other_than=hall)
    if not guide:
        print("run: the first-run guide did not appear", file=sys.stderr)
        return False
    time.sleep(1)
    run.shoot(hall, os.path.join(shots, "3a-guide-first-tip.png"))
    for point in GUIDE_TIPS:
        run.click(guide, *point)
        time.sleep(0.5)
    run.shoot(hall, os.path.join(shots, "3b-guide-districts.png"))
    run.click(guide, *GUIDE_DISTRICT)
    return run.wait_for(lambda: not run.is_visible(guide), 15)


def drive_allowance(hall, shots):
    """The allowance button, its dialog and the money it brings. True when the dialog closed."""
    for _ in range(3):
        run.click(hall, *BASIC_LIVING)
        dialog = run.find_window_sized(*ALLOWANCE_SIZE, timeout=15)
        if dialog:
            break
    else:
        print("run: the allowance dialog did not appear", file=sys.stderr)
        return False
    time.sleep(1)
    run.shoot(dialog, os.path.join(shots, "4a-allowance-dialog.png"))
    run.click(dialog, *ALLOWANCE_OK)
    if not run.wait_for(lambda: not run.is_visible(dialog), 10):
        return False
    time.sleep(1)
    run.shoot(hall, os.path.join(shots, "4b-allowance-money.png"))
    return True


def drive_hall(host, shots):
    """From the hall's first appearance to its end; the exit code of the host, or None."""
    notice = run.find_window("提示消息", 30)
    if notice:
        time.sleep(1)
        run.shoot(notice, os.path.join(shots, "3-hall-notice.png"))
        close_box(notice)
    hall = run.find_window(run.TITLE, 30)
    if not hall:
        print("run: the hall did not appear", file=sys.stderr)
        return None
    if not drive_guide(hall, shots):
        return None
    time.sleep(2)
    run.shoot(hall, os.path.join(shots, "4-hall.png"))
    if not drive_allowance(hall, shots):
        return None
    run.click(hall, *FIRST_GAME_DETAIL)
    time.sleep(1)
    run.shoot(hall, os.path.join(shots, "5-game-detail-tab.png"))
    run.click(hall, *HOME_TAB)
    time.sleep(1)
    run.shoot(hall, os.path.join(shots, "6-home-tab.png"))
    enter_room(hall, shots)
    exit_dialog = open_exit_dialog(hall)
    if not exit_dialog:
        print("run: the exit dialog did not appear", file=sys.stderr)
        return None
    time.sleep(1)
    run.shoot(exit_dialog, os.path.join(shots, "11-exit-dialog.png"))
    run.click(exit_dialog, *EXIT_LEAVE)
    return host.wait(60)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--install", required=True)
    parser.add_argument("--screenshots", required=True)
    parser.add_argument("--drive", action="store_true", help="log in with the demo account, go through the hall, leave")
    args = parser.parse_args()
    # A fresh install folder each time: what a run before it saved (the remembered account, the
    # accepted terms, the report) would change the dialog the run drives.
    shutil.rmtree(args.install, ignore_errors=True)
    os.makedirs(args.install, exist_ok=True)
    run.lay_install(args.bin, args.install)
    # The hall starts as on its first run, with the guide.
    run.set_guide(1)
    service = run.Service(args.install, "--web-port", "0", "--room-port", "0", "--programs", os.path.abspath(args.bin))
    run.lay_games(args.bin, args.install, service.ports["room"])
    run.write_settings(args.install, service.ports["logon"], web_port=service.ports["web"])
    print("run: local service on 127.0.0.1:%d (pages on %d), log %s" % (service.ports["logon"], service.ports["web"],
                                                                      service.log_path))
    host = run.Host(os.path.abspath(args.install))
    try:
        if not args.drive:
            print("run: log in with account %s, password %s" % run.DEMO)
            return 0 if host.wait(None) == 0 else 1
        window = run.find_window(run.TITLE)
        if not window:
            print("run: the login dialog did not appear", file=sys.stderr)
            return 1
        time.sleep(1)
        shots = os.path.abspath(args.screenshots)
        run.shoot(window, os.path.join(shots, "1-login-dialog.png"))
        for button, name in ((LOGIN_QUESTION, "1b-login-service-page.png"), (LOGIN_QR, "1c-login-qr-page.png")):
            run.click(window, *button)
            time.sleep(0.5)
            run.shoot(window, os.path.join(shots, name))
            run.click(window, *LOGIN_RETURN)
        run.fill_login(window, *run.DEMO)
        run.shoot(window, os.path.join(shots, "2-demo-account-entered.png"))
        run.click(window, *run.LOGIN)
        code = drive_hall(host, shots)
        report = host.report_values()
        # What the run shows of the host's report: no ticket words or password digest.
        shown = {key: report[key] for key in ("result", "user", "money", "hall", "switch_account") if key in report}
        print("run: %s; %s" % ("the hall was left" if code == 0 else "failed", shown))
        print("run: screenshots in %s" % shots)
        return 0 if code == 0 and report.get("result") == "1" and report.get("hall") == "1" else 1
    finally:
        host.wait(1)
        service.stop()


if __name__ == "__main__":
    sys.exit(main())
