#pragma once

#include "providers/support_state.h"
#include "utils/with.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>
#include <optional>

class SupportService;

// Runs every support operation for the FAQ, notice and inquiry screens and
// publishes the outcome in one SupportState. None of its operations throws:
// a failure ends in the state's error message (an ApiException's own text,
// otherwise the operation's fixed text) and leaves every list as it was.
//
// The latest request of each kind wins: a notice search per keystroke, or
// quick taps between FAQ categories, start overlapping reads, and an answer
// to one that a newer read of the same kind has replaced publishes nothing.
// isLoading stays raised while any read whose answer is still wanted runs.
//
// The state belongs to the signed-in account: reset() empties it when the
// account signs out, and a call that was waiting then publishes nothing.
class SupportNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the state container")
    // The lists in the server's order.
    Q_PROPERTY(QList<NoticeItem> notices READ notices NOTIFY stateChanged)
    Q_PROPERTY(QList<FaqItemResponse> faqItems READ faqItems NOTIFY stateChanged)
    Q_PROPERTY(QList<InquiryItem> inquiries READ inquiries NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY stateChanged)
    // Empty without an error.
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY stateChanged)

public:
    explicit SupportNotifier(SupportService &service, QObject *parent = nullptr);

    const SupportState &state() const { return _state; }

    // Every category without one (or with an empty one).
    QCoro::Task<> fetchFaq(std::optional<QString> category = std::nullopt);
    // The first page of notices, searched on the server when the text is not empty.
    QCoro::Task<> fetchNotices(std::optional<QString> search = std::nullopt);
    QCoro::Task<> fetchInquiries();
    // The detail, also kept as the selected one; none on failure.
    QCoro::Task<std::optional<NoticeDetailResponse>> getNotice(QString noticeId);
    QCoro::Task<std::optional<InquiryDetailResponse>> getInquiry(QString inquiryId);
    // True when the server took the inquiry.
    QCoro::Task<bool> createInquiry(CreateInquiryRequest request);
    // The account signed out: back to the initial state.
    void reset();

    const QList<NoticeItem> &notices() const { return _state.notices; }
    const QList<FaqItemResponse> &faqItems() const { return _state.faqItems; }
    const QList<InquiryItem> &inquiries() const { return _state.inquiries; }
    bool isLoading() const { return _state.isLoading; }
    bool isSubmitting() const { return _state.isSubmitting; }
    QString errorMessageText() const { return _state.errorMessage.value_or(QString()); }

Q_SIGNALS:
    void stateChanged(const SupportState &previous, const SupportState &current);

public:
    // The kinds of read; each has its own latest request.
    enum class Read { notices, faq, inquiries, noticeDetail, inquiryDetail, count };
    // The log tags and the text for a failure that is no ApiException.
    struct FailureTexts {
        QString apiLog;
        QString otherLog;
        QString fixedText;
    };

private:
    // One read of the kind: loading raised and the error cleared, the call,
    // then, unless a newer read of the kind or a reset came meanwhile, the
    // answer applied to the state (or the failure's text) with loading
    // lowered when no other wanted read runs. Answers the call's result,
    // none on failure or after a reset.
    template<typename Result, typename Apply>
    QCoro::Task<std::optional<Result>> _read(Read kind, std::function<QCoro::Task<Result>()> call,
                                             FailureTexts texts, Apply apply);
    bool _anyReadWanted() const;
    // Applies the edit to a copy of the current state and publishes it.
    template<typename Edit>
    void _change(Edit &&edit);
    // Stores the state first, then tells the listeners.
    void _publish(SupportState &&state);

    SupportService &_service;
    SupportState _state;
    // Raised by reset(); a call publishes only while it is unchanged.
    quint64 _generation = 0;
    // Per kind: the number of its latest read, and whether that read still runs.
    std::array<quint64, std::size_t(Read::count)> _latestRead{};
    std::array<bool, std::size_t(Read::count)> _readRunning{};
    int _submissions = 0;
};
