"""The task web API of the room side panels, answered on the web listener (web_api.py) under
/task/ (the side view's task base address is "http://<host>:<web port>/task/").

- POST /task/GetTaskListByRoomId.ashx?gameid=..&userid=..&roomid=..&platformid=2&telecomid=0:
  the room's tasks for the user, a JSON array of task objects;
- POST /task/DrawAward.ashx?userid=..&athentic=..&taskid=..: claims a done task's reward, after
  checking the athentic value (the user's two ticket words as 16 hexadecimal digits); answers
  {"re", "text", "item"} with the task that takes the claimed one's place (or the claimed one);
- POST /task/GetUserTaskById.ashx?userid=..&taskid=..: one task object.

Replies are JSON in UTF-8. Every room has the same five tasks, numbered by its game (game id *
100 + 1..5), in the classes 2, 1, 2, 3, 4; their state is kept per user and room. A new user
starts with the first task done and waiting to be claimed and the second in progress.

Pushes (what the room server sends through the caller as WM_SIDE_TASK_PUSH texts, built here so
they match the state): play_game() advances the user's unfinished tasks of a room by one game
and gives a 1001 push for each; replace_claimed() marks a done task claimed as if from
elsewhere, gives its class a new task, and answers the 1002 push.

Users that make the API fail, for the tests: 10006 gets status 500, 10007 a reply that is not
JSON, 10003 tasks whose values have the wrong types.
"""
import json

FAILING_USER = 10006
NOT_JSON_USER = 10007
WRONG_TYPES_USER = 10003

# (class, text, target count, award type, award amount); award type 1 is silver. The first
# text holds 誠, whose second byte in GBK is a backslash (D5 5C): the client must keep it whole.
TEMPLATES = (
    (2, "誠邀好友对局5局", 5, 1, 500),
    (1, "首次获胜", 1, 1, 1000),
    (2, "每日获胜3局", 3, 1, 300),
    (3, "2小时内对局2局", 2, 1, 200),
    (4, "连续对局10局", 10, 2, 2),
)
# A claimed task of class 3 is replaced by a new one with this id offset.
REPLACEMENT_OFFSET = 50


def ticket_words(user_id):
    """The user's two ticket words as the athentic value carries them (high word first)."""
    import hall_service  # the logon token rule lives with the logon link
    return "%016x" % hall_service.token_for(user_id)


class TaskApi:
    def __init__(self, log):
        self.log = log
        self.states = {}  # (user id, room id) -> {task id: task object}

    def routes(self):
        return {"/task/GetTaskListByRoomId.ashx": self.task_list, "/task/DrawAward.ashx": self.draw_award,
                "/task/GetUserTaskById.ashx": self.user_task}

    # ---- state ----

    def tasks(self, user_id, room_id):
        key = (user_id, room_id)
        if key not in self.states:
            game = room_id // 1000
            tasks = {}
            for n, (task_class, text, target, award_type, amount) in enumerate(TEMPLATES, 1):
                task_id = game * 100 + n
                tasks[task_id] = {
                    "taskid": task_id, "taskclass": task_class, "tasktype": 1, "GameId": game, "RoomId": room_id,
                    "status": 0, "restraintnum": target, "completednum": 0, "isgetaward": False,
                    "awardtype": award_type, "awardnumber": amount, "taskicon": n, "taskname": "任务%d" % n,
                    "taskdes": text,
                }
            first, second = list(tasks.values())[:2]
            first.update(status=2, completednum=first["restraintnum"])
            second.update(status=1)
            self.states[key] = tasks
        return self.states[key]

    def find(self, user_id, task_id):
        for (user, _), tasks in self.states.items():
            if user == user_id and task_id in tasks:
                return tasks
        return None

    def claim(self, tasks, task):
        """Claims a done task; the task that follows it (a new one for class 3)."""
        task["isgetaward"] = True
        if task["taskclass"] != 3:
            return task
        new_id = task["taskid"] + REPLACEMENT_OFFSET
        new = dict(task, taskid=new_id, status=0, completednum=0, isgetaward=False, taskdes="2小时内再对局2局")
        del tasks[task["taskid"]]
        tasks[new_id] = new
        return new

    # ---- pushes ----

    def play_game(self, user_id, room_id):
        """One game played in the room: the 1001 pushes of the tasks it advanced."""
        pushes = []
        for task in self.tasks(user_id, room_id).values():
            if task["status"] == 2:
                continue
            task["completednum"] += 1
            task["status"] = 2 if task["completednum"] >= task["restraintnum"] else 1
            pushes.append(json.dumps({"header": 1001, "body": {
                "taskclass": task["taskclass"], "taskid": task["taskid"], "status": task["status"],
                "completednum": task["completednum"]}}))
        self.log.write(link="task-api", event="game-played", user=user_id, room=room_id, pushes=len(pushes))
        return pushes

    def replace_claimed(self, user_id, room_id, task_id):
        """A done task claimed elsewhere: the 1002 push, None when the task is not done."""
        tasks = self.tasks(user_id, room_id)
        task = tasks.get(task_id)
        if task is None or task["status"] != 2 or task["isgetaward"]:
            return None
        new = self.claim(tasks, task)
        return json.dumps({"header": 1002, "body": {
            "oldtaskclass": task["taskclass"], "oldtaskid": task_id, "newtaskid": new["taskid"]}})

    # ---- requests ----

    def reply(self, request, event, user_id, value):
        if user_id == FAILING_USER:
            status, body = 500, b"Internal Server Error"
        elif user_id == NOT_JSON_USER:
            status, body = 200, "<html>系统维护中</html>".encode("utf-8")
        else:
            status, body = 200, json.dumps(value, ensure_ascii=False).encode("utf-8")
        self.log.write(link="task-api", event=event, method=request.method, target=request.target, status=status)
        return status, body

    def task_list(self, request):
        fields = request.fields()
        user_id, room_id = number(fields.get("userid")), number(fields.get("roomid"))
        if request.method != "POST" or user_id is None or room_id is None or number(fields.get("gameid")) != room_id // 1000:
            return self.refuse(request, "task-list")
        tasks = list(self.tasks(user_id, room_id).values())
        if user_id == WRONG_TYPES_USER:
            tasks = [None, {"taskid": "1", "taskclass": 2, "status": "2", "taskdes": 7, "isgetaward": "no"},
                     {"taskid": -5, "taskclass": 1.5, "restraintnum": 1e40, "taskdes": ["x"]}, 12, "text"]
        return self.reply(request, "task-list", user_id, tasks)

    def draw_award(self, request):
        fields = request.fields()
        user_id, task_id = number(fields.get("userid")), number(fields.get("taskid"))
        if request.method != "POST" or user_id is None or task_id is None:
            return self.refuse(request, "draw-award")
        tasks = self.find(user_id, task_id)
        task = tasks.get(task_id) if tasks else None
        if fields.get("athentic") != ticket_words(user_id):
            value = {"re": 0, "text": "登录信息已失效，请重新登录"}
        elif task is None:
            value = {"re": 0, "text": "任务不存在"}
        elif task["isgetaward"]:
            value = {"re": 0, "text": "奖励已领取"}
        elif task["status"] != 2:
            value = {"re": 0, "text": "任务尚未完成"}
        else:
            unit = "银子" if task["awardtype"] == 1 else ""
            value = {"re": 1, "text": "领取成功，获得%d%s" % (task["awardnumber"], unit), "item": self.claim(tasks, task)}
        return self.reply(request, "draw-award", user_id, value)

    def user_task(self, request):
        fields = request.fields()
        user_id, task_id = number(fields.get("userid")), number(fields.get("taskid"))
        if request.method != "POST" or user_id is None or task_id is None:
            return self.refuse(request, "user-task")
        tasks = self.find(user_id, task_id)
        return self.reply(request, "user-task", user_id, tasks[task_id] if tasks else {})

    def refuse(self, request, event):
        self.log.write(link="task-api", event=event, method=request.method, target=request.target, status=400)
        return 400, b""


def number(text):
    """An unsigned decimal of the query, None when it is not one."""
    if text is None or not text.isdigit() or len(text) > 10 or int(text) > 0xFFFFFFFF:
        return None
    return int(text)
