#!/usr/bin/env python3
"""The run command's second half: lays the install folder, starts the local service and the
host program, and (with --drive) logs in with the demo account, goes through the hall (its
notice, the first-run guide with a district chosen, the allowance with the money it brings, a
game's detail tab, back to the home tab, the room list with its match rows, a room of a game that
is not installed entered through the download and the updater, the room's tab, the side views
beside a match room (ranking, rewards with one accepted after a remark, tasks with one claimed)
and beside an anti-cheat room of game 54 (its game record, a claim whose answer the room shows),
the exit dialog) and leaves it, writing a screenshot of each step."""
import argparse
import os
import shutil
import signal
import subprocess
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
LANDLORD_GAME = (80, 433)        # "斗地主", game 15: installed, at an older version
FIRST_ROW_ENTER = (788, 187)     # the "进入" button of the main room list's first row
HOME_TAB = (380, 126)            # the home tab, "游戏大厅"
FAIR_GAME = (80, 595)            # "防作弊斗地主", game 54: anti-cheat rooms
UPGRADE_GAME = (80, 673)         # "升级比赛", game 259: match rooms (kinds 2 and 6)
ROOM_TAB_CLOSE = (429, 125)      # the "×" of a room's tab named by four characters

# Points of a room's side view, in its own coordinates; it stands along the room's right edge.
SIDE_VIEW = (744, 140)
MATCH_REWARD_TAB = (90, 110)
MATCH_TASK_TAB = (150, 110)
RECORD_TAB = (158, 198)           # the anti-cheat record area's game-record tab
FAIR_TASK_TAB = (94, 198)         # its task tab
REMARK_EDIT = (150, 95)           # the remark dialog's edit, in the dialog
PHONE_CREDIT_BUTTON = 2           # the reward that asks for a phone number: the third claim button
REMARK = "13912345678"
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


def log_into_hall(case, host, account=run.DEMO):
    """Logs the account in through the host's login dialog and closes the notice the
    apply-service link brings, asserting each step on the test case; the hall's window."""
    window = host.login_window()
    time.sleep(1)
    run.fill_login(window, *account)
    run.click(window, *run.LOGIN)
    notice = run.find_window("提示消息", 60)
    case.assertIsNotNone(notice, "no notice from the apply-service link")
    case.assertTrue(close_box(notice), "the notice did not close")
    hall = run.find_window(run.TITLE, 30)
    case.assertIsNotNone(hall)
    time.sleep(2)
    return hall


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


def side_click(hall, point):
    run.click(hall, SIDE_VIEW[0] + point[0], SIDE_VIEW[1] + point[1])


def claim_buttons(hall):
    """The centres of the orange claim buttons that the side view shows, top to bottom, in the
    side view's coordinates (the panels lay their rows out by their texts, so the buttons are
    found on the screen rather than at fixed places)."""
    data = subprocess.run(["xwd", "-silent", "-display", os.environ.get("DISPLAY", ":0"), "-id", hall],
                          check=True, capture_output=True).stdout
    width, height, rows = run.screenshot.read_xwd(data)

    def orange(row, x):
        r, g, b = row[1 + 3 * x:4 + 3 * x]
        return r > 200 and 100 < g < 175 and b < 90

    found, start = [], None
    for y in range(SIDE_VIEW[1], height):
        xs = [x for x in range(SIDE_VIEW[0], width) if orange(rows[y], x)]
        if len(xs) >= 20 and start is None:
            start, span = y, (xs[0], xs[-1])
        elif len(xs) < 20 and start is not None:
            # A button is at least a dozen rows high (a tab's orange edge is two).
            if y - start >= 12:
                found.append(((span[0] + span[1]) // 2 - SIDE_VIEW[0], (start + y) // 2 - SIDE_VIEW[1]))
            start = None
    return found


def click_claim_button(hall, index):
    """Clicks the index-th claim button of the side view; false when there are not so many."""
    buttons = claim_buttons(hall)
    if len(buttons) <= index:
        print("run: the side view shows %d claim buttons, not %d" % (len(buttons), index + 1), file=sys.stderr)
        return False
    side_click(hall, buttons[index])
    return True


def enter_first_room(hall, game, host=None, room=None):
    """Shows the game's rooms and enters its first one (an installed game: no question); with
    the host, waits until the room's side view has the room's first record."""
    run.click(hall, *game)
    time.sleep(1)
    run.click(hall, *FIRST_ROW_ENTER)
    if host and room:
        run.wait_for(lambda: "Ploverstane: room packet" in host.log().split("Connect %d " % room, 1)[-1], 30)
    time.sleep(3)


def close_room_tab(hall, host=None, room=None):
    """Closes the open room by its tab's close button; with the host, waits for its window to go."""
    run.click(hall, *ROOM_TAB_CLOSE)
    if host and room:
        run.wait_for(lambda: "Ploverstane: window of %d destroyed" % room in host.log(), 15)
    time.sleep(1)


def accept_with_remark(hall, shots):
    """Accepts the phone credit: the remark dialog, the number typed, the service's answer."""
    dialog = None
    # A click can be lost while the display is busy: it is given again while no dialog stands
    # (a click that reaches the hall while the dialog stands does nothing, the hall waits).
    for _ in range(3):
        # The third: after the two silver rows comes the phone credit.
        if not click_claim_button(hall, PHONE_CREDIT_BUTTON):
            time.sleep(2)
            continue
        dialog = run.find_window("备注信息", 8)
        if dialog:
            break
    if not dialog:
        print("run: the remark dialog did not appear", file=sys.stderr)
        run.shoot(hall, os.path.join(shots, "remark-dialog-missing.png"))
        return
    time.sleep(1)
    run.click(dialog, *REMARK_EDIT)
    run.type_text(REMARK)
    run.shoot(dialog, os.path.join(shots, "13-remark-dialog.png"))
    run.key("Return")
    answer = run.find_window("提示消息", 15)
    if not answer:
        print("run: no answer to the acceptance", file=sys.stderr)
        return
    time.sleep(1)
    run.shoot(answer, os.path.join(shots, "14-reward-accepted.png"))
    close_box(answer)
    time.sleep(1)
    run.shoot(hall, os.path.join(shots, "14b-rewards-after-acceptance.png"))


def side_views(hall, shots, host=None):
    """A match room's side view: its ranking, its rewards (the phone credit accepted with a
    remark), its tasks (the first done one claimed); then an anti-cheat room of game 54: its game
    record, and a task claimed, whose answer the side view passes up to the room. Each room's
    tab is closed before the next room is entered (one room at a time)."""
    close_room_tab(hall, host, 21001)
    enter_first_room(hall, UPGRADE_GAME, host, 259001)
    run.shoot(hall, os.path.join(shots, "11-match-room-ranking.png"))
    side_click(hall, MATCH_REWARD_TAB)
    time.sleep(3)
    run.shoot(hall, os.path.join(shots, "12-match-room-rewards.png"))
    accept_with_remark(hall, shots)
    time.sleep(1)
    side_click(hall, MATCH_TASK_TAB)
    time.sleep(3)
    run.shoot(hall, os.path.join(shots, "15-match-room-tasks.png"))
    click_claim_button(hall, 0)
    time.sleep(3)
    run.shoot(hall, os.path.join(shots, "16-task-claimed.png"))
    close_room_tab(hall, host, 259001)
    enter_first_room(hall, FAIR_GAME, host, 54001)
    side_click(hall, RECORD_TAB)
    time.sleep(1)
    run.shoot(hall, os.path.join(shots, "17-anticheat-room-record.png"))
    side_click(hall, FAIR_TASK_TAB)
    time.sleep(3)
    click_claim_button(hall, 0)
    time.sleep(3)
    run.shoot(hall, os.path.join(shots, "18-anticheat-task-claimed.png"))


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
    side_views(hall, shots, host)
    exit_dialog = open_exit_dialog(hall)
    if not exit_dialog:
        print("run: the exit dialog did not appear", file=sys.stderr)
        return None
    time.sleep(1)
    run.shoot(exit_dialog, os.path.join(shots, "19-exit-dialog.png"))
    run.click(exit_dialog, *EXIT_LEAVE)
    return host.wait(60)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--install", required=True)
    parser.add_argument("--screenshots", required=True)
    parser.add_argument("--drive", action="store_true", help="log in with the demo account, go through the hall, leave")
    parser.add_argument("--release-fd", type=int, help="a descriptor closed once nothing more is read from --bin")
    args = parser.parse_args()
    # Ended by the run command (or anyone) with SIGTERM: the host and the service go as well.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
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
    if args.release_fd is not None:
        os.close(args.release_fd)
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
