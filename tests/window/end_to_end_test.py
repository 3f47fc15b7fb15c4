"""velmora-a started for real under a display and driven from outside: a file
list typed in, the start button pressed, every message box read and answered,
and the files on disk checked afterwards."""

import os
import resource
import shutil
import sys
import tempfile
import unittest
import warnings

import pyatspi

from window_driver import RunningProgram, wait_for

PROGRAM = sys.argv.pop(1)
LABEL = "輸入或貼上檔案路徑（一行一個）："
START = "送出開始處理"
BATCH_MODE = "整批處理，最後列出結果"
SEPARATOR = b" -----------------------------------#"
# Caption, text and kind (which sets the icon) of each box, in order.
# A file's box ends with what was changed in it.
CHANGES_A = "\n\n變更：去除行尾空白 1 行、「p#.」改為「p4#」1 處、刪除空行 2 行、頁碼行改為分隔線 1 行、換行改為 CR LF 2 行"
CHANGES_SECOND = "\n\n變更：「{,' 」改為「{,'」1 處、換行改為 CR LF 1 行"
BATCH_MESSAGES = [
    ("完成", "已處理完成：\n\na.brl" + CHANGES_A, "Information"),
    ("完成", "已處理完成：\n\n-資 料/第 一.brl" + CHANGES_SECOND, "Information"),
    ("錯誤", "檔案不存在：\nnope.brl", "Error"),
    ("錯誤", "檔案不存在：\nfolder.brl", "Error"),
    ("完成", "全部檔案處理完成！\n共 4 個：已整理 2、不需變更 0、檔案不存在 2、失敗 0、未處理 0", "Information"),
]


class EndToEnd(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="velmora-e2e-")
        self.addCleanup(shutil.rmtree, self.dir)

    def write(self, name, data):
        path = os.path.join(self.dir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)

    def read(self, name):
        with open(os.path.join(self.dir, name), "rb") as data:
            return data.read()

    def start(self, **options):
        program = RunningProgram(PROGRAM, self.dir, **options)
        self.addCleanup(program.close)
        return program

    def expect_message(self, program, caption, text, kind):
        shown = program.message_box()
        self.assertEqual((shown.caption, shown.text, shown.kind), (caption, text, kind))
        program.dismiss(shown.node)

    def test_text_box_is_named_after_its_label(self):
        program = self.start()
        box = program.text_box()
        self.assertEqual(box.name, LABEL)
        labelled_by = [relation.getTarget(0).name for relation in box.getRelationSet()
                       if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY]
        self.assertEqual(labelled_by, [LABEL])

    def test_batch_cleans_listed_files_and_reports_each(self):
        self.write("a.brl", b"abc  \n\n\np#.1\n")
        self.write("-資 料/第 一.brl", b"{,' x\n")
        os.mkdir(os.path.join(self.dir, "folder.brl"))
        program = self.start()
        typed = "a.brl\n  -資 料/第 一.brl \u3000\n\nnope.brl\r\nfolder.brl\n"
        program.type_file_list(typed)
        program.press(START)

        for message in BATCH_MESSAGES:
            self.expect_message(program, *message)
        program.no_message_box(1)

        self.assertEqual(self.read("a.brl"), b"abc\r\n" + SEPARATOR + b"1\r\n")
        self.assertEqual(self.read("-資 料/第 一.brl"), b"{,'x\r\n")
        self.assertEqual(program.file_list(), typed)

        # Pressing again runs the same list again; the files are clean already.
        program.press(START)
        unchanged = "\n\n內容原本就已整理好，檔案未變更。"
        again = [("完成", "已處理完成：\n\na.brl" + unchanged, "Information"),
                 ("完成", "已處理完成：\n\n-資 料/第 一.brl" + unchanged, "Information"),
                 BATCH_MESSAGES[2], BATCH_MESSAGES[3],
                 ("完成", "全部檔案處理完成！\n共 4 個：已整理 0、不需變更 2、檔案不存在 2、失敗 0、未處理 0",
                  "Information")]
        for message in again:
            self.expect_message(program, *message)
        self.assertEqual(self.read("a.brl"), b"abc\r\n" + SEPARATOR + b"1\r\n")

    def test_batch_mode_shows_no_box_and_a_table_a_screen_reader_reads(self):
        self.write("a.brl", b"abc  \n\n\np#.1\n")
        self.write("clean.brl", b"x\r\n")
        self.write("binary.brl", b"a\0b\n")
        program = self.start()
        program.type_file_list("a.brl\nnope.brl\n clean.brl\nbinary.brl\n")
        program.check(BATCH_MODE)
        program.press(START)

        dialog, labels, headings, rows = program.results_dialog()
        self.assertIn("共 4 個：已整理 1、不需變更 1、檔案不存在 1、失敗 1、未處理 0", labels)
        self.assertEqual(headings, ["結果", "變更", "路徑"])
        outcomes_and_paths = [(row[0], row[2]) for row in rows]
        self.assertEqual(outcomes_and_paths[:3],
                         [("已整理", "a.brl"), ("檔案不存在", "nope.brl"), ("不需變更", "clean.brl")])
        self.assertEqual(len(rows), 4)
        self.assertTrue(rows[3][0].startswith("失敗："), rows[3])
        self.assertGreater(len(rows[3][0]), len("失敗："))
        self.assertEqual(rows[3][2], "binary.brl")
        self.assertEqual(self.read("a.brl"), b"abc\r\n" + SEPARATOR + b"1\r\n")
        self.assertEqual(self.read("binary.brl"), b"a\0b\n")

        program.press_in(dialog, "只留下未完成的檔案")
        wait_for("the list of what is left", lambda: program.file_list() == "nope.brl\nbinary.brl")
        program.no_message_box(1)

    def test_preview_writes_nothing_then_cleans_and_the_batch_is_undone(self):
        original = b"abc  \n\n\np#.1\n"
        self.write("a.brl", original)
        self.write("clean.brl", b"x\r\n")
        program = self.start()
        program.type_file_list("a.brl\nclean.brl")
        program.press("預覽變更")

        dialog, labels, headings, rows = program.results_dialog("預覽結果")
        self.assertIn("共 2 個：會整理 1、不需變更 1、檔案不存在 0、無法整理 0、未處理 0", labels)
        self.assertIn("本程式（velmora-a）的替換規則：「p#.」改為「p4#」、「{,' 」改為「{,'」", labels)
        self.assertEqual(headings, ["結果", "變更", "路徑"])
        self.assertEqual(rows[0][0], "會整理")
        self.assertEqual(self.read("a.brl"), original)
        # The selected row in full, as a screen reader reads the details.
        details = "\n".join(program.texts_in(dialog))
        self.assertIn("第 1 行：「abc··」→「abc」", details)
        self.assertIn("第 4 行：", details)

        program.press_in(dialog, "整理這些檔案")
        dialog, labels, headings, rows = program.results_dialog()
        self.assertEqual(rows, [("已整理", CHANGES_A[len("\n\n變更："):], "a.brl")])
        self.assertEqual(self.read("a.brl"), b"abc\r\n" + SEPARATOR + b"1\r\n")

        program.press_in(dialog, "還原這批檔案")
        dialog, labels, headings, rows = program.results_dialog()
        self.assertEqual(rows[0][0], "已還原")
        self.assertEqual(self.read("a.brl"), original)
        self.assertEqual(sorted(name for name in os.listdir(self.dir) if not name.startswith(".")),
                         ["a.brl", "clean.brl"])
        program.press_in(dialog, "關閉")
        program.no_message_box(1)

    def test_closing_during_a_batch_ends_it_after_the_file_in_hand(self):
        self.write("first.brl", b"a  \n")
        self.write("after.brl", b"b  \n")
        program = self.start()
        program.type_file_list("first.brl\nafter.brl")
        program.press(START)
        shown = program.message_box()
        self.assertEqual(shown.text, "已處理完成：\n\nfirst.brl\n\n變更：去除行尾空白 1 行、換行改為 CR LF 1 行")
        program.close_window()
        program.dismiss(shown.node)
        program.process.wait(timeout=20)
        self.assertEqual(self.read("first.brl"), b"a\r\n")
        self.assertEqual(self.read("after.brl"), b"b  \n")

    def test_dropped_folders_and_files_join_the_list_answered_copy(self):
        # A drop takes names, never the files: a source offering copy, move
        # and link is told "copy".
        for name in ["書/第10課.brl", "書/第2課.brl", "書/第1冊/x.BRL", "書/.hidden.brl", "書/notes.txt",
                     "loose.brl", "other/c.brl"]:
            self.write(name, b"a\n")
        os.mkdir(os.path.join(self.dir, "empty"))
        path = lambda name: os.path.join(self.dir, name)  # noqa: E731
        program = self.start()
        program.type_file_list("typed")

        self.assertEqual(program.drop_files(program.text_box(), [path("書"), path("loose.brl")]), "copy")
        listed = ["typed", path("書/第1冊/x.BRL"), path("書/第2課.brl"), path("書/第10課.brl"), path("loose.brl")]
        self.assertEqual(program.file_list(), "\n".join(listed))

        button = program.find(pyatspi.ROLE_PUSH_BUTTON, START)
        self.assertEqual(program.drop_files(button, [path("other")]), "copy")
        listed.append(path("other/c.brl"))
        self.assertEqual(program.file_list(), "\n".join(listed))

        # With Shift held a GTK source offers only to move: such a drop is refused.
        self.assertEqual(program.drop_files(program.text_box(), [path("empty")], hold="shift"), "failed")
        self.assertEqual(program.file_list(), "\n".join(listed))
        program.no_message_box(1)

        self.assertEqual(program.drop_files(program.text_box(), [path("empty")]), "copy")
        self.expect_message(program, "提示", f"資料夾「{path('empty')}」裡沒有 BRL 檔案。", "Information")
        self.assertEqual(program.file_list(), "\n".join(listed))
        self.assertEqual(self.read("loose.brl"), b"a\n")

    def test_failed_write_ends_the_batch_and_keeps_the_file(self):
        # Past a file-size limit the rewrite fails part-way; the program must
        # survive it, say so, and leave the original bytes.
        pages = b"".join(b"p4#%d\n" % page for page in range(200))
        self.write("first.brl", b"a\n")
        self.write("grows.brl", pages)
        self.write("after.brl", b"a\n")

        def limit_file_size():
            hard = resource.getrlimit(resource.RLIMIT_FSIZE)[1]
            resource.setrlimit(resource.RLIMIT_FSIZE, (4096, hard))

        program = self.start(preexec_fn=limit_file_size)
        program.type_file_list("first.brl\ngrows.brl\nafter.brl")
        program.press(START)

        self.expect_message(program, "完成", "已處理完成：\n\nfirst.brl\n\n變更：換行改為 CR LF 1 行", "Information")
        failure = program.message_box()
        self.assertEqual((failure.caption, failure.kind), ("錯誤", "Error"))
        self.assertTrue(failure.text.startswith("處理失敗：\n\ngrows.brl\n\n"), failure.text)
        self.assertGreater(len(failure.text), len("處理失敗：\n\ngrows.brl\n\n"))
        program.dismiss(failure.node)
        program.no_message_box(1.5)

        self.assertIsNone(program.process.poll(), "the program ended")
        self.assertIn("grows.brl", program.stderr())
        self.assertEqual(self.read("grows.brl"), pages)
        self.assertEqual(self.read("after.brl"), b"a\n")
        self.assertEqual(self.read("first.brl"), b"a\r\n")
        program.text_box()  # the window still answers


if __name__ == "__main__":
    # pyatspi calls GObject methods that announce their own deprecation.
    warnings.simplefilter("ignore", DeprecationWarning)
    unittest.main(verbosity=2)
