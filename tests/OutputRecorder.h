#pragma once

// Stands in for the output dialogs: records each request a frame makes, with the text of a
// text source as it was at the request.

#include "output/TextOutput.h"

#include <QStringList>
#include <vector>

struct TOutputRequest {
    enum TKind { TextRequest, Chart1DRequest, Chart2DRequest };
    TKind Kind = TextRequest;
    const void* Source = nullptr; // the frame that asked
    TTextOutFormOption Option = forMemoOutput;
    TOutputDestination Destination = OutputDestinationPrint;
    QStringList Text;               // text requests only
    const void* ContentY = nullptr; // 1-D requests only
};

// Installs itself for its lifetime and puts back what was installed before.
class TOutputRequestRecorder final : public TOutputRequests {
public:
    TOutputRequestRecorder() : Previous(SetOutputRequests(this)) {}
    ~TOutputRequestRecorder() override { SetOutputRequests(Previous); }
    TOutputRequestRecorder(const TOutputRequestRecorder&) = delete;
    TOutputRequestRecorder& operator=(const TOutputRequestRecorder&) = delete;

    void OpenTextOutput(TTextOutputSource& source, TTextOutFormOption option,
                        TOutputDestination destination) override {
        TOutputRequest request{
            TOutputRequest::TextRequest, &source, option, destination, {}, nullptr};
        source.GetOutputText(request.Text);
        Requests.push_back(request);
    }
    void OpenChart1DOutput(TPlot1DChartFrame& chart, TPlot1DContentFrame* contentY,
                           TOutputDestination destination) override {
        Requests.push_back(
            {TOutputRequest::Chart1DRequest, &chart, forMemoOutput, destination, {}, contentY});
    }
    void OpenChart2DOutput(TPlot2DChartFrame& chart, TOutputDestination destination) override {
        Requests.push_back(
            {TOutputRequest::Chart2DRequest, &chart, forMemoOutput, destination, {}, nullptr});
    }

    std::vector<TOutputRequest> Requests;

private:
    TOutputRequests* Previous;
};
