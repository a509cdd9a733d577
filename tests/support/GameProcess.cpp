/*
 * Runs the game as a child process and turns what it leaves behind into values a test can check.
 * All three standard streams go through files in the work folder, so nothing has to drain a pipe
 * while the child runs, and the output is read only after the child has ended. The scene runner
 * builds on this: it writes the script to the temp folder, puts the command line together and
 * checks the exit code and answers. Failures are recorded with EXPECT, so a result still comes
 * back.
 */
#include "support/GameProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace testing_support {

using nlohmann::json;

GameRun RunGame(std::vector<std::string> args, const std::string& workDir,
                const std::string& stdinText) {
    const std::string in = workDir + "/stdin.txt";
    const std::string out = workDir + "/stdout.txt";
    const std::string err = workDir + "/stderr.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // child opens it.
    std::ofstream(in) << stdinText;
    args.insert(args.begin(), METRODRIVE_BINARY);
    // These pointers reach into the strings of args, which must not change from here until the
    // spawn.
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    GameRun run;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    EXPECT_EQ(spawned, 0) << "cannot start " << argv[0];
    // The caller then gets exitCode -1 and no answers.
    if (spawned != 0) {
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // An exit with 3 gives 3; a death by signal 11 gives 139.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        json answer = json::parse(line, nullptr, false);
        EXPECT_FALSE(answer.is_discarded()) << "not JSON: " << line;
        run.answers.push_back(answer);
    }
    std::ostringstream text;
    text << std::ifstream(err).rdbuf();
    run.errors = text.str();
    return run;
}

std::vector<json> RunSceneScript(const TempDir& dir, const std::string& scene,
                                 const std::string& script, const std::string& frameSeconds) {
    const std::string scriptPath = dir.Write("script.txt", script);
    const GameRun run = RunGame(
        {"--headless", "--scene",
         std::string(METRODRIVE_SOURCE_DIR) + "/tests/scenes/" + scene + ".json", "--data-dir",
         dir.path() + "/data", "--seed", "1", "--frame-time", frameSeconds, "--script", scriptPath},
        dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    for (const json& answer : run.answers) {
        // Read without operator[], which asserts on a const object that lacks the key.
        const bool ok = answer.is_object() && answer.value("ok", json()) == true;
        EXPECT_TRUE(ok) << answer.dump();
    }
    return run.answers;
}

}  // namespace testing_support
